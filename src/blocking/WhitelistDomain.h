#pragma once

#include <QString>

// The whitelist entry for a page: the address cut after the part that names
// its site. For scheme://host/path that is scheme://host/ (scheme, the two
// slashes, the host with any port, one slash); the result always ends in "/".
// The cut counts slashes and nothing else, so text without a scheme such as
// host.tld/dir/page gives host.tld/dir/.
QString getAdBlockWhitelistDomainStr(const QString &addressText);
