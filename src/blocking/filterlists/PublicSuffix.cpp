#include "blocking/filterlists/PublicSuffix.h"

#include <QFile>

namespace filterlists {

namespace {

const char *const kListPath = "/usr/share/publicsuffix/public_suffix_list.dat";

// Used only when the public suffix list is not installed: the second-level
// suffixes under which most sites of those countries are registered.
const char *const kFallbackSuffixes[] = {
    "co.uk", "org.uk", "ac.uk", "gov.uk", "me.uk", "ltd.uk", "plc.uk", "net.uk",
    "com.au", "net.au", "org.au", "edu.au", "gov.au", "co.nz", "org.nz", "net.nz",
    "co.jp", "ne.jp", "or.jp", "ac.jp", "go.jp", "co.kr", "or.kr", "com.br", "net.br",
    "org.br", "com.cn", "net.cn", "org.cn", "com.tw", "org.tw", "com.hk", "com.sg",
    "com.mx", "com.ar", "com.tr", "co.in", "net.in", "org.in", "co.za", "org.za",
    "com.ua", "com.pl", "co.il", "com.my", "com.ph", "com.vn", "co.id", "com.sa",
    "com.eg", "com.pk", "com.co", "com.pe", "com.ve", "co.th", "in.th", "com.ru",
    "blogspot.com", "github.io", "appspot.com", "herokuapp.com", "cloudfront.net",
    "azurewebsites.net", "s3.amazonaws.com",
};

} // namespace

bool isIpAddress(std::string_view host)
{
    if (host.empty())
        return false;
    if (host.front() == '[' || host.find(':') != std::string_view::npos)
        return true;
    for (char c : host) {
        if (!(c == '.' || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

PublicSuffixList::PublicSuffixList()
{
    for (const char *suffix : kFallbackSuffixes)
        rules_.emplace(suffix);
}

PublicSuffixList::PublicSuffixList(std::string_view text)
    : full_(true)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // A rule ends at the first white space.
        const std::size_t space = line.find_first_of(" \t\r");
        if (space != std::string_view::npos)
            line = line.substr(0, space);
        if (line.empty() || line.starts_with("//"))
            continue;
        std::string rule(line);
        for (char &c : rule) {
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        }
        if (rule.starts_with('!'))
            exceptions_.insert(rule.substr(1));
        else if (rule.starts_with("*."))
            wildcards_.insert(rule.substr(2));
        else
            rules_.insert(std::move(rule));
    }
}

const PublicSuffixList &PublicSuffixList::instance()
{
    static const PublicSuffixList list = [] {
        QFile file(QString::fromLatin1(kListPath));
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray data = file.readAll();
            PublicSuffixList full(std::string_view(data.constData(), std::size_t(data.size())));
            if (full.rules_.size() > 100)
                return full;
        }
        return PublicSuffixList();
    }();
    return list;
}

std::string_view PublicSuffixList::publicSuffix(std::string_view host) const
{
    if (!host.empty() && host.back() == '.')
        host.remove_suffix(1);
    if (host.empty() || isIpAddress(host))
        return {};
    // From the longest candidate to the shortest: the first rule found is the
    // longest, which is the one that counts; an exception ends the search.
    std::size_t start = 0;
    while (true) {
        const std::string_view candidate = host.substr(start);
        if (exceptions_.contains(candidate)) {
            const std::size_t dot = candidate.find('.');
            return dot == std::string_view::npos ? candidate : candidate.substr(dot + 1);
        }
        if (rules_.contains(candidate))
            return candidate;
        const std::size_t dot = candidate.find('.');
        if (dot == std::string_view::npos)
            return candidate; // the implicit rule "*": the last label
        if (wildcards_.contains(candidate.substr(dot + 1)))
            return candidate;
        start += dot + 1;
    }
}

std::string_view PublicSuffixList::registrableDomain(std::string_view host) const
{
    if (!host.empty() && host.back() == '.')
        host.remove_suffix(1);
    const std::string_view suffix = publicSuffix(host);
    if (suffix.empty() || suffix.size() >= host.size())
        return host;
    const std::string_view rest = host.substr(0, host.size() - suffix.size() - 1);
    const std::size_t dot = rest.rfind('.');
    return dot == std::string_view::npos ? host : host.substr(dot + 1);
}

} // namespace filterlists
