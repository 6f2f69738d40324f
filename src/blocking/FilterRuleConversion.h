#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Turns the network rules of Adblock-style filter lists (EasyList,
// EasyPrivacy) into block-list fragments. Only rules that mean "the address
// contains this text" survive:
//   ||host^ and ||host/path   give the host (and path), in lower case;
//   a plain rule such as /ads/banner.  gives its text;
//   the option $third-party is dropped (the fragment then blocks first-party
//   requests too); every other option drops the rule.
// Comments, element-hiding and scriptlet rules, exceptions (@@), regular
// expressions, wildcards and start/end anchors are dropped.
namespace FilterRuleConversion {

std::optional<QString> plainFragmentOf(QStringView rule);

// The fragments of every line of a list, in order of first appearance,
// without duplicates.
QStringList plainFragmentsOf(const QStringList &lines);

} // namespace FilterRuleConversion
