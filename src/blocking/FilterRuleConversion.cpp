#include "blocking/FilterRuleConversion.h"

#include <QSet>

namespace FilterRuleConversion {
namespace {

bool isCosmeticOrScriptlet(QStringView rule)
{
    for (const char *marker : {"##", "#@#", "#?#", "#$#", "#%#", "#+js"})
        if (rule.contains(QLatin1String(marker)))
            return true;
    return false;
}

// A rule written between slashes is a regular expression when its body uses
// any of the expression's special characters; "/adframe/" stays plain text.
bool isRegularExpression(QStringView pattern)
{
    if (pattern.size() < 3 || !pattern.startsWith(u'/') || !pattern.endsWith(u'/'))
        return false;
    for (QChar c : pattern.mid(1, pattern.size() - 2))
        if (QStringView(u"\\^$*+?()[]{}|.").contains(c))
            return true;
    return false;
}

// Splits "pattern$options"; false when an option other than third-party is present.
bool stripOptions(QStringView &rule)
{
    const qsizetype dollar = rule.lastIndexOf(u'$');
    if (dollar < 0)
        return true;
    const QStringView options = rule.mid(dollar + 1);
    for (QStringView option : options.split(u',')) {
        if (option != QLatin1String("third-party") && option != QLatin1String("3p"))
            return false;
    }
    rule = rule.left(dollar);
    return true;
}

} // namespace

std::optional<QString> plainFragmentOf(QStringView rule)
{
    rule = rule.trimmed();
    if (rule.isEmpty() || rule.startsWith(u'!') || rule.startsWith(u'[') || rule.startsWith(QLatin1String("@@"))
        || isCosmeticOrScriptlet(rule))
        return std::nullopt;
    if (!stripOptions(rule) || isRegularExpression(rule) || rule.contains(u'*'))
        return std::nullopt;

    const bool hostAnchored = rule.startsWith(QLatin1String("||"));
    if (hostAnchored) {
        rule = rule.mid(2);
        if (rule.endsWith(u'^'))
            rule.chop(1);
    }
    // What is left must be plain text: a separator or an anchor is not.
    if (rule.isEmpty() || rule.contains(u'^') || rule.contains(u'|') || rule.contains(u' '))
        return std::nullopt;
    if (hostAnchored) {
        const qsizetype slash = rule.indexOf(u'/');
        const QStringView host = slash < 0 ? rule : rule.left(slash);
        if (host.isEmpty())
            return std::nullopt;
        return host.toString().toLower() + rule.mid(host.size()).toString();
    }
    return rule.toString();
}

QStringList plainFragmentsOf(const QStringList &lines)
{
    QStringList fragments;
    QSet<QString> seen;
    for (const QString &line : lines) {
        std::optional<QString> fragment = plainFragmentOf(line);
        if (fragment && !seen.contains(*fragment)) {
            seen.insert(*fragment);
            fragments << *fragment;
        }
    }
    return fragments;
}

} // namespace FilterRuleConversion
