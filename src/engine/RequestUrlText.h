#pragma once

#include <QString>
#include <QUrl>

// The text of a request's address as the engine sends it: exactly
// QUrl::toString(QUrl::FullyEncoded). That call re-encodes the host for
// international names on every request, which costs more than judging the
// request; a host the engine hands over in plain ASCII (lower-case letters,
// digits, '.', '-', '_') is already its own encoding, so for the common
// address with such a host and no user information the text is assembled
// from the remaining parts instead.
QString requestUrlText(const QUrl &url);
