#include "blocking/filterlists/NetworkRule.h"

#include "blocking/filterlists/PublicSuffix.h"

#include <re2/re2.h>

#include <algorithm>

namespace filterlists {

namespace {

constexpr char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Every address goes through these once per request.
enum HostChar : unsigned char { InHost, EndsAuthority, AtSign, Colon };
struct CharTable
{
    unsigned char lower[256];
    bool token[256];
    HostChar host[256];
};
constexpr CharTable kCharTable = [] {
    CharTable t{};
    for (int c = 0; c < 256; ++c) {
        t.lower[c] = static_cast<unsigned char>(lowerAscii(char(c)));
        t.token[c] = isTokenChar(static_cast<unsigned char>(c));
        t.host[c] = c == '/' || c == '?' || c == '#' ? EndsAuthority
            : c == '@'                               ? AtSign
            : c == ':'                               ? Colon
                                                     : InHost;
    }
    return t;
}();

std::string lowered(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        c = lowerAscii(c);
    return out;
}

bool isOptionNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
        || c == '_';
}

// Where the options of a rule body start (just past the '$'), or npos. A '$'
// belongs to the options only when a plausible option name follows it, so the
// end anchor of a regular expression ("/ad$/") stays in the pattern.
std::size_t optionsStart(std::string_view body)
{
    std::size_t dollar = body.rfind('$');
    while (dollar != std::string_view::npos) {
        std::size_t i = dollar + 1;
        if (i < body.size() && body[i] == '~')
            ++i;
        std::size_t nameEnd = i;
        while (nameEnd < body.size() && isOptionNameChar(body[nameEnd]))
            ++nameEnd;
        if (nameEnd > i
            && (nameEnd == body.size() || body[nameEnd] == ',' || body[nameEnd] == '='))
            return dollar + 1;
        if (dollar == 0)
            break;
        dollar = body.rfind('$', dollar - 1);
    }
    return std::string_view::npos;
}

std::vector<std::string_view> split(std::string_view s, char sep)
{
    std::vector<std::string_view> parts;
    std::size_t pos = 0;
    while (true) {
        const std::size_t end = s.find(sep, pos);
        parts.push_back(s.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
        if (end == std::string_view::npos)
            break;
        pos = end + 1;
    }
    return parts;
}

struct TypeName
{
    const char *name;
    ResourceType type;
};
const TypeName kTypeNames[] = {
    {"script", ResourceType::Script},
    {"image", ResourceType::Image},
    {"stylesheet", ResourceType::Stylesheet},
    {"css", ResourceType::Stylesheet},
    {"xmlhttprequest", ResourceType::XmlHttpRequest},
    {"xhr", ResourceType::XmlHttpRequest},
    {"subdocument", ResourceType::Subdocument},
    {"frame", ResourceType::Subdocument},
    {"document", ResourceType::Document},
    {"doc", ResourceType::Document},
    {"media", ResourceType::Media},
    {"font", ResourceType::Font},
    {"object", ResourceType::Object},
    {"object-subrequest", ResourceType::Object},
    {"ping", ResourceType::Ping},
    {"beacon", ResourceType::Ping},
    {"websocket", ResourceType::WebSocket},
    {"other", ResourceType::Other},
};

// Options of the list syntax this engine knows of, whether it supports them
// or not: a rule left out is counted under its option's name only when it is
// one of these, so that a list's own text never becomes a key of the counts.
bool isKnownOption(std::string_view name)
{
    static constexpr std::string_view kKnown[] = {
        "all", "badfilter", "cname", "collapse", "csp", "denyallow", "doc", "document", "domain", "ehide",
        "elemhide", "empty", "first-party", "font", "from", "generichide", "genericblock", "ghide",
        "header", "image", "important", "inline-font", "inline-script", "ipaddress", "match-case",
        "media", "method", "mp4", "object", "other", "permissions", "ping", "popunder", "popup",
        "queryprune", "redirect", "redirect-rule", "removeparam", "replace", "rewrite", "script",
        "shide", "sitekey", "specifichide", "strict1p", "strict3p", "stylesheet", "subdocument",
        "third-party", "to", "uritransform", "urlskip", "urltransform", "websocket", "xhr",
        "xmlhttprequest", "1p", "3p", "css", "frame", "beacon", "object-subrequest", "webrtc",
    };
    return std::find(std::begin(kKnown), std::end(kKnown), name) != std::end(kKnown);
}

bool hasRegexSyntax(std::string_view body)
{
    return body.find_first_of("\\^$.|?*+()[]{}") != std::string_view::npos;
}

// One '*'-free piece of a pattern at `pos`; the end of the match, or npos.
// '^' matches a separator or, taking nothing, the end of the address.
std::size_t matchPieceAt(std::string_view piece, std::string_view subject, std::size_t pos)
{
    for (char p : piece) {
        if (p == '^') {
            if (pos == subject.size())
                continue;
            if (!isSeparator(static_cast<unsigned char>(subject[pos])))
                return std::string_view::npos;
            ++pos;
        } else {
            if (pos >= subject.size() || subject[pos] != p)
                return std::string_view::npos;
            ++pos;
        }
    }
    return pos;
}

// The leftmost match of a piece at or after `from`: position and end. The
// literal text before the first '^' is searched for directly.
bool findPiece(std::string_view piece, std::string_view subject, std::size_t from,
               std::size_t *start, std::size_t *end)
{
    const std::size_t caret = piece.find('^');
    const std::string_view literal = piece.substr(0, caret);
    if (caret == std::string_view::npos) {
        // All literal: finding it is matching it.
        const std::size_t at = subject.find(literal, from);
        if (at == std::string_view::npos)
            return false;
        *start = at;
        *end = at + literal.size();
        return true;
    }
    std::size_t pos = from;
    while (pos <= subject.size()) {
        if (!literal.empty()) {
            pos = subject.find(literal, pos);
            if (pos == std::string_view::npos)
                return false;
        }
        const std::size_t e = matchPieceAt(piece, subject, pos);
        if (e != std::string_view::npos) {
            *start = pos;
            *end = e;
            return true;
        }
        ++pos;
    }
    return false;
}

// The pieces after the first, matched greedily from `pos`: each piece taken
// at its leftmost place leaves the most room for the next, so no backtracking
// is needed and the time stays linear in the address per piece.
bool matchRest(std::string_view pattern, std::size_t patternPos, std::string_view subject,
               std::size_t pos, bool endAnchor)
{
    while (patternPos < pattern.size()) {
        std::size_t star = pattern.find('*', patternPos);
        const bool last = star == std::string_view::npos;
        const std::string_view piece = pattern.substr(patternPos, last ? std::string_view::npos : star - patternPos);
        patternPos = last ? pattern.size() : star + 1;
        if (piece.empty())
            continue;
        if (last && endAnchor) {
            // The last piece must end at the end: try the places where it can.
            for (std::size_t p = subject.size() >= piece.size() ? subject.size() - piece.size() : 0;
                 p <= subject.size(); ++p) {
                if (p < pos)
                    continue;
                if (matchPieceAt(piece, subject, p) == subject.size())
                    return true;
            }
            return false;
        }
        std::size_t start = 0, end = 0;
        if (!findPiece(piece, subject, pos, &start, &end))
            return false;
        pos = end;
    }
    return !endAnchor || pos == subject.size() || pattern.empty() || pattern.back() == '*';
}

// The first piece anchored at `pos`, then the rest.
bool matchAnchoredAt(std::string_view pattern, std::string_view subject, std::size_t pos, bool endAnchor)
{
    const std::size_t star = pattern.find('*');
    const std::string_view first = pattern.substr(0, star);
    if (star == std::string_view::npos && endAnchor) {
        return matchPieceAt(first, subject, pos) == subject.size();
    }
    const std::size_t end = matchPieceAt(first, subject, pos);
    if (end == std::string_view::npos)
        return false;
    if (star == std::string_view::npos)
        return true;
    return matchRest(pattern, star + 1, subject, end, endAnchor);
}

} // namespace

std::optional<ResourceType> resourceTypeFromName(std::string_view name)
{
    for (const TypeName &t : kTypeNames) {
        if (name == t.name)
            return t.type;
    }
    return std::nullopt;
}

std::uint32_t hashToken(std::string_view token)
{
    std::uint32_t h = 2166136261u;
    for (char c : token) {
        h ^= static_cast<unsigned char>(lowerAscii(c));
        h *= 16777619u;
    }
    return h ? h : 1;
}

std::uint32_t prefixKey(std::string_view token)
{
    std::uint32_t h = 2166136261u;
    for (char c : token.substr(0, kPrefixLength)) {
        h ^= static_cast<unsigned char>(lowerAscii(c));
        h *= 16777619u;
    }
    return prefixKeyFromHash(h);
}

std::uint64_t hashDomain(std::string_view domain)
{
    std::uint64_t h = 1469598103934665603ull;
    for (char c : domain) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

void hostRange(std::string_view url, std::size_t *begin, std::size_t *end)
{
    *begin = *end = 0;
    // Hand-written scans: this runs twice per request, and the library's
    // searches cost more in setting up than in looking at a short scheme.
    std::size_t scheme = 0;
    while (scheme < url.size()) {
        const char c = url[scheme];
        if (!(isTokenChar(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'))
            break;
        ++scheme;
    }
    if (scheme == 0 || scheme + 3 > url.size() || url[scheme] != ':' || url[scheme + 1] != '/'
        || url[scheme + 2] != '/')
        return;
    std::size_t b = scheme + 3;
    std::size_t e = b;
    // The host follows the last '@' and ends at the first ':' after it.
    std::size_t at = std::string_view::npos;
    std::size_t colon = std::string_view::npos;
    for (; e < url.size(); ++e) {
        const HostChar kind = kCharTable.host[static_cast<unsigned char>(url[e])];
        if (kind == InHost)
            continue;
        if (kind == EndsAuthority)
            break;
        if (kind == AtSign) {
            at = e;
            colon = std::string_view::npos;
        } else if (colon == std::string_view::npos) {
            colon = e;
        }
    }
    if (at != std::string_view::npos)
        b = at + 1;
    std::size_t hostEnd = colon == std::string_view::npos ? e : colon;
    if (b < e && url[b] == '[') {
        const std::size_t close = url.substr(b, e - b).find(']');
        hostEnd = close == std::string_view::npos ? e : b + close + 1;
    }
    *begin = b;
    *end = hostEnd;
}

namespace {

void domainKeysWithSuffix(std::string_view host, std::string_view suffix, std::vector<std::uint64_t> *hashes)
{
    hashes->clear();
    if (host.empty())
        return;
    std::string_view rest = host;
    while (!rest.empty()) {
        hashes->push_back(hashDomain(rest));
        const std::size_t dot = rest.find('.');
        if (dot == std::string_view::npos)
            break;
        rest.remove_prefix(dot + 1);
    }
    // Entity forms: "www.google.co.uk" is also "www.google.*" and "google.*".
    if (suffix.empty() || suffix.size() >= host.size() || isIpAddress(host))
        return;
    std::string_view name = host.substr(0, host.size() - suffix.size() - 1);
    std::string key;
    while (!name.empty()) {
        key.assign(name);
        key += ".*";
        hashes->push_back(hashDomain(key));
        const std::size_t dot = name.find('.');
        if (dot == std::string_view::npos)
            break;
        name.remove_prefix(dot + 1);
    }
}

} // namespace

void domainKeysOf(std::string_view host, std::vector<std::uint64_t> *hashes)
{
    const std::string_view suffix = host.empty() || isIpAddress(host)
        ? std::string_view()
        : PublicSuffixList::instance().publicSuffix(host);
    domainKeysWithSuffix(host, suffix, hashes);
}

void PageNames::set(std::string_view lowerHost)
{
    host.assign(lowerHost);
    const PublicSuffixList &suffixes = PublicSuffixList::instance();
    const std::string_view suffix = host.empty() || isIpAddress(host) ? std::string_view() : suffixes.publicSuffix(host);
    domainKeysWithSuffix(host, suffix, &domainHashes);
    site = host.empty() ? std::string_view() : PublicSuffixList::registrableDomainOf(host, suffix);
}

const PageNames &RequestContext::namesOf(std::string_view lowerHost)
{
    ++pageUses;
    PageNames *oldest = &recentPages[0];
    for (PageNames &page : recentPages) {
        if (page.lastUse && page.host == lowerHost) {
            page.lastUse = pageUses;
            return page;
        }
        if (page.lastUse < oldest->lastUse)
            oldest = &page;
    }
    oldest->set(lowerHost);
    oldest->lastUse = pageUses;
    return *oldest;
}

void RequestContext::set(const Request &request)
{
    url = request.url;
    hostRange(url, &hostBegin, &hostEnd);
    const std::size_t n = url.size();
    lower.resize(n);
    tokens.clear();
    tokenMask = 0;
    // One pass lowers the address, cuts it into its tokens and hashes them
    // as hashToken() and prefixKey() do.
    auto endToken = [&](std::uint32_t hash) {
        tokens.push_back(hash ? hash : 1);
        tokenMask |= tokenBit(tokens.back());
    };
    std::size_t tokenLength = 0;
    std::uint32_t hash = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = kCharTable.lower[static_cast<unsigned char>(url[i])];
        lower[i] = char(c);
        if (kCharTable.token[c]) {
            hash = tokenLength++ ? hash : 2166136261u;
            hash = (hash ^ c) * 16777619u;
            if (tokenLength == kPrefixLength) {
                tokens.push_back(prefixKeyFromHash(hash));
                tokenMask |= tokenBit(tokens.back());
            }
        } else {
            if (tokenLength >= 2)
                endToken(hash);
            tokenLength = 0;
        }
    }
    if (tokenLength >= 2)
        endToken(hash);
    // "host.com." is host.com: the dot would keep every rule naming the host
    // from matching, and a tracker can add it on purpose. Rules anchored at
    // a host read the address without it; other patterns read it as written.
    std::size_t cut = hostEnd;
    while (cut > hostBegin && url[cut - 1] == '.')
        --cut;
    if (cut != hostEnd) {
        undottedUrl.assign(url.substr(0, cut)).append(url.substr(hostEnd));
        undottedLower.assign(std::string_view(lower).substr(0, cut)).append(std::string_view(lower).substr(hostEnd));
        hostAnchoredUrl = undottedUrl;
        hostAnchoredLower = undottedLower;
        hostEnd = cut;
    } else {
        hostAnchoredUrl = url;
        hostAnchoredLower = lower;
    }
    host = std::string_view(lower).substr(hostBegin, hostEnd - hostBegin);
    // A socket's address tells its type whatever the caller says.
    const bool socket = lower.starts_with("ws://") || lower.starts_with("wss://");
    typeBit = filterlists::typeBit(socket ? ResourceType::WebSocket : request.type);
    thirdParty = -1;
    // A page being opened is its own page: first party, and $domain names it.
    const std::string_view pageUrl = request.type == ResourceType::Document ? url : request.pageUrl;
    hasPage = !pageUrl.empty();
    // Requests come page by page: the views of the last page stay right.
    if (pageKnown && pageUrl == lastPageUrl)
        return;
    std::size_t pb = 0, pe = 0;
    hostRange(pageUrl, &pb, &pe);
    while (pe > pb && pageUrl[pe - 1] == '.')
        --pe;
    scratchHost.assign(pageUrl.substr(pb, pe - pb));
    for (char &c : scratchHost)
        c = lowerAscii(c);
    const PageNames &page = namesOf(scratchHost);
    lastPageUrl.assign(pageUrl);
    pageKnown = true;
    pageHost = page.host;
    pageSite = page.site;
    pageDomainHashes = page.domainHashes;
}

bool RequestContext::isThirdParty() const
{
    if (thirdParty < 0) {
        if (!hasPage || host.empty() || pageHost.empty()) {
            thirdParty = 0;
        } else if (host == pageHost) {
            thirdParty = 0;
        } else {
            // The host's registrable domain is a suffix of it at a label
            // boundary: a host that does not end in the page's can only be
            // of another site, which spares most look-ups in the suffix list.
            const bool endsInPageSite = host.size() >= pageSite.size() && host.ends_with(pageSite)
                && (host.size() == pageSite.size() || host[host.size() - pageSite.size() - 1] == '.');
            thirdParty = !endsInPageSite || PublicSuffixList::instance().registrableDomain(host) != pageSite ? 1 : 0;
        }
    }
    return thirdParty == 1;
}

DomainHashes::DomainHashes(std::vector<std::uint64_t> include, std::vector<std::uint64_t> exclude)
    : includeCount_(std::uint32_t(include.size()))
    , excludeCount_(std::uint32_t(exclude.size()))
{
    if (empty())
        return;
    std::sort(include.begin(), include.end());
    std::sort(exclude.begin(), exclude.end());
    hashes_ = std::make_unique_for_overwrite<std::uint64_t[]>(include.size() + exclude.size());
    std::copy(include.begin(), include.end(), hashes_.get());
    std::copy(exclude.begin(), exclude.end(), hashes_.get() + include.size());
}

DomainHashes::DomainHashes(const DomainHashes &other)
    : includeCount_(other.includeCount_)
    , excludeCount_(other.excludeCount_)
{
    if (empty())
        return;
    hashes_ = std::make_unique_for_overwrite<std::uint64_t[]>(std::size_t(includeCount_) + excludeCount_);
    std::copy(other.hashes_.get(), other.hashes_.get() + includeCount_ + excludeCount_, hashes_.get());
}

DomainHashes &DomainHashes::operator=(const DomainHashes &other)
{
    if (this != &other)
        *this = DomainHashes(other);
    return *this;
}

ParseOutcome parseNetworkRule(std::string_view line, NetworkRule *rule, std::string *ownPattern)
{
    ParseOutcome outcome;
    std::vector<std::uint64_t> includeHashes, excludeHashes;
    if (line.empty())
        return outcome;
    if (line.size() > kMaxRuleLength) {
        outcome.kind = ParseOutcome::Skipped;
        outcome.skipReason = "too-long";
        return outcome;
    }
    for (char c : line) {
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
            outcome.kind = ParseOutcome::Skipped;
            outcome.skipReason = "control-characters";
            return outcome;
        }
    }
    rule->text = line;
    std::string_view body = line;
    if (body.starts_with("@@")) {
        rule->flags |= Exception;
        body.remove_prefix(2);
    }
    const std::size_t options = optionsStart(body);
    std::string_view pattern = options == std::string_view::npos ? body : body.substr(0, options - 1);

    bool hasPositiveType = false;
    std::uint16_t positiveTypes = 0;
    std::uint16_t negativeTypes = 0;
    if (options != std::string_view::npos) {
        for (std::string_view option : split(body.substr(options), ',')) {
            const std::size_t eq = option.find('=');
            std::string name = lowered(option.substr(0, eq));
            const std::string_view value = eq == std::string_view::npos ? std::string_view() : option.substr(eq + 1);
            const bool negated = name.starts_with('~');
            if (negated)
                name.erase(0, 1);
            auto unsupported = [&] {
                outcome.kind = ParseOutcome::Skipped;
                outcome.skipReason = name.empty() ? std::string("empty-option")
                    : isKnownOption(name)         ? name
                                                  : std::string("unknown-option");
                return outcome;
            };
            if (name == "third-party" || name == "3p") {
                rule->flags |= negated ? FirstPartyOnly : ThirdPartyOnly;
            } else if (name == "first-party" || name == "1p") {
                rule->flags |= negated ? ThirdPartyOnly : FirstPartyOnly;
            } else if ((name == "domain" || name == "from") && !negated && !value.empty()) {
                for (std::string_view d : split(value, '|')) {
                    const bool exclude = d.starts_with('~');
                    if (exclude)
                        d.remove_prefix(1);
                    if (d.empty())
                        continue;
                    std::string domain = lowered(d);
                    if (domain.ends_with(".*"))
                        rule->flags |= HasEntityDomain;
                    (exclude ? excludeHashes : includeHashes).push_back(hashDomain(domain));
                }
            } else if (name == "match-case" && !negated) {
                rule->flags |= MatchCase;
            } else if (name == "important" && !negated) {
                rule->flags |= Important;
            } else if (name == "badfilter" && !negated) {
                rule->flags |= BadFilter;
            } else if ((name == "elemhide" || name == "ehide") && !negated) {
                if (!(rule->flags & Exception))
                    return unsupported();
                rule->flags |= PageElemHide;
            } else if ((name == "generichide" || name == "ghide") && !negated) {
                if (!(rule->flags & Exception))
                    return unsupported();
                rule->flags |= PageGenericHide;
            } else if ((name == "document" || name == "doc") && !negated && (rule->flags & Exception)) {
                rule->flags |= PageDocument;
            } else if (name == "redirect" && !negated && !value.empty() && !(rule->flags & Exception)) {
                // The resource it names stands in for what the rule blocks:
                // serving nothing instead still blocks it. An exception of
                // this kind only cancels the stand-in, so it is left out.
            } else if (name == "all" && !negated) {
                hasPositiveType = true;
                positiveTypes |= kAllTypes;
            } else if (auto type = resourceTypeFromName(name); type && eq == std::string_view::npos) {
                if (negated) {
                    negativeTypes |= typeBit(*type);
                } else {
                    hasPositiveType = true;
                    positiveTypes |= typeBit(*type);
                }
            } else {
                return unsupported();
            }
        }
    }
    if (hasPositiveType && rule->isPageRule())
        rule->flags |= RequestToo;
    if (hasPositiveType)
        rule->types = positiveTypes & ~negativeTypes;
    else
        rule->types = kDefaultTypes & ~negativeTypes;
    if (rule->types == 0 && !rule->isPageRule()) {
        outcome.kind = ParseOutcome::Skipped;
        outcome.skipReason = "no-resource-type";
        return outcome;
    }

    // Regular expressions: /.../, unless the text between the slashes has no
    // regex syntax at all, which is then a plain pattern.
    if (pattern.size() > 2 && pattern.front() == '/' && pattern.back() == '/') {
        const std::string_view inside = pattern.substr(1, pattern.size() - 2);
        if (hasRegexSyntax(inside)) {
            rule->flags |= IsRegex;
            ownPattern->assign(inside);
        } else {
            pattern = inside;
        }
    }
    if (!(rule->flags & IsRegex)) {
        if (pattern.starts_with("||")) {
            rule->flags |= HostAnchor;
            pattern.remove_prefix(2);
        } else if (pattern.starts_with('|')) {
            rule->flags |= StartAnchor;
            pattern.remove_prefix(1);
        }
        if (pattern.ends_with('|')) {
            rule->flags |= EndAnchor;
            pattern.remove_suffix(1);
        }
        std::string p;
        p.reserve(pattern.size());
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            const char c = pattern[i];
            if (c == '*' && !p.empty() && p.back() == '*')
                continue;
            p.push_back(c);
        }
        // A leading or trailing '*' makes the anchor beside it meaningless,
        // but for "||*": the match still starts within the host, never in the
        // scheme or the user name before it; the '*' stays to say so.
        if (p.starts_with('*') && !(rule->flags & HostAnchor)) {
            p.erase(0, 1);
            rule->flags &= ~StartAnchor;
        }
        if (p.ends_with('*')) {
            p.pop_back();
            rule->flags &= ~EndAnchor;
        }
        if (!(rule->flags & MatchCase))
            p = lowered(p);
        *ownPattern = std::move(p);
    }

    rule->domains = DomainHashes(std::move(includeHashes), std::move(excludeHashes));

    rule->pattern = *ownPattern;
    if (rule->flags & IsRegex) {
        std::string reason;
        if (!compileRegex(rule, &reason)) {
            outcome.kind = ParseOutcome::Skipped;
            outcome.skipReason = reason;
            return outcome;
        }
    }
    outcome.kind = ParseOutcome::Rule;
    return outcome;
}

bool compileRegex(NetworkRule *rule, std::string *skipReason)
{
    RE2::Options options;
    options.set_log_errors(false);
    options.set_max_mem(kMaxRegexMemory);
    options.set_case_sensitive((rule->flags & MatchCase) != 0);
    auto regex = std::make_shared<RE2>(re2::StringPiece(rule->pattern.data(), rule->pattern.size()), options);
    if (!regex->ok()) {
        const bool tooLarge = regex->error_code() == RE2::ErrorPatternTooLarge
            || regex->error_code() == RE2::ErrorRepeatSize;
        *skipReason = tooLarge ? "regex-too-large" : "regex-invalid";
        return false;
    }
    if (regex->ProgramSize() > kMaxRegexProgramSize) {
        *skipReason = "regex-too-large";
        return false;
    }
    rule->regex = std::move(regex);
    return true;
}

namespace {

// Past the quantifier at `i` ("?", "*", "+", "{n,m}", and a lazy "?" after
// it), or `i` itself when none stands there.
std::size_t skipQuantifier(std::string_view re, std::size_t i)
{
    if (i < re.size() && (re[i] == '?' || re[i] == '*' || re[i] == '+')) {
        ++i;
    } else if (i < re.size() && re[i] == '{') {
        // "{n,m}" is short; looking further would make a rule of many '{'
        // cost the square of its length.
        const std::size_t close = re.substr(i, 24).find('}');
        if (close == std::string_view::npos)
            return i;
        i += close + 1;
    } else {
        return i;
    }
    if (i < re.size() && re[i] == '?')
        ++i;
    return i;
}

// Past the group or class that opens at `i`, escapes and nesting included.
std::size_t skipBracketed(std::string_view re, std::size_t i)
{
    int depth = 0;
    bool inClass = false;
    for (; i < re.size(); ++i) {
        const char c = re[i];
        if (c == '\\') {
            ++i;
        } else if (inClass) {
            if (c == ']')
                inClass = false;
        } else if (c == '[') {
            inClass = true;
            // A ']' right after "[" or "[^" is a member, not the end.
            if (i + 1 < re.size() && re[i + 1] == '^')
                ++i;
            if (i + 1 < re.size() && re[i + 1] == ']')
                ++i;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (--depth == 0)
                return i + 1;
        }
        if (!inClass && depth == 0)
            return i + 1;
    }
    return re.size();
}

// What of a regular expression every match must contain, written as a plain
// pattern: its top-level literal characters, with "*" wherever anything else
// stands. Groups, classes, escapes of letters, "." and anything quantified
// become "*", so the pattern only ever claims less than the expression
// needs. An alternation at the top level leaves nothing to claim.
std::string regexAsPlainPattern(std::string_view re, bool *startBounded, bool *endBounded)
{
    std::string out;
    *startBounded = *endBounded = false;
    std::size_t i = 0;
    if (re.starts_with('^')) {
        *startBounded = true;
        i = 1;
    }
    auto unknown = [&] {
        if (out.empty() || out.back() != '*')
            out.push_back('*');
    };
    while (i < re.size()) {
        const char c = re[i];
        if (c == '|')
            return {};
        if (c == '$' && i + 1 == re.size()) {
            *endBounded = true;
            break;
        }
        if (c == '(' || c == '[') {
            i = skipQuantifier(re, skipBracketed(re, i));
            unknown();
            continue;
        }
        char literal = 0;
        std::size_t next = i + 1;
        if (c == '\\' && i + 1 < re.size()) {
            const unsigned char e = static_cast<unsigned char>(re[i + 1]);
            next = i + 2;
            if (e < 0x80 && !isTokenChar(e) && e != '_')
                literal = char(e);
        } else if (!(c == '.' || c == '^' || c == '$' || c == ')' || c == ']' || c == '{' || c == '}'
                     || c == '?' || c == '*' || c == '+' || static_cast<unsigned char>(c) >= 0x80)) {
            literal = c;
        }
        const std::size_t after = skipQuantifier(re, next);
        if (literal && after == next)
            out.push_back(lowerAscii(literal));
        else
            unknown();
        i = after;
    }
    return out;
}

void tokensOfPattern(std::string_view p, bool startBounded, bool endBounded, std::vector<std::uint32_t> *tokens)
{
    std::size_t i = 0;
    while (i < p.size()) {
        if (!isTokenChar(static_cast<unsigned char>(p[i]))) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < p.size() && isTokenChar(static_cast<unsigned char>(p[i])))
            ++i;
        const bool before = start == 0 ? startBounded : p[start - 1] != '*';
        const bool after = i == p.size() ? endBounded : p[i] != '*';
        if (before && after && i - start >= 2)
            tokens->push_back(hashToken(p.substr(start, i - start)));
        else if (before && i - start >= kPrefixLength)
            tokens->push_back(prefixKey(p.substr(start, i - start)));
    }
}

} // namespace

void requiredTokens(const NetworkRule &rule, std::vector<std::uint32_t> *tokens)
{
    tokens->clear();
    if (rule.flags & IsRegex) {
        bool startBounded = false, endBounded = false;
        const std::string plain = regexAsPlainPattern(rule.pattern, &startBounded, &endBounded);
        tokensOfPattern(plain, startBounded, endBounded, tokens);
        return;
    }
    tokensOfPattern(rule.pattern, (rule.flags & (HostAnchor | StartAnchor)) != 0, (rule.flags & EndAnchor) != 0,
                    tokens);
}

std::string_view anchoredHostOf(const NetworkRule &rule)
{
    if ((rule.flags & (HostAnchor | StartAnchor | IsRegex | MatchCase)) != HostAnchor)
        return {};
    const std::string_view p = rule.pattern;
    std::size_t end = 0;
    if (p.starts_with('[')) {
        // An IPv6 address, brackets and all, as the host of an address.
        end = p.find(']');
        if (end == std::string_view::npos || p.substr(1, end - 1).find_first_not_of("0123456789abcdef:.") != std::string_view::npos)
            return {};
        ++end;
    }
    while (end < p.size() && !p.starts_with('[')
           && ((p[end] >= 'a' && p[end] <= 'z') || (p[end] >= '0' && p[end] <= '9') || p[end] == '.'
               || p[end] == '-' || p[end] == '_'))
        ++end;
    // The host must be whole: "||ads.exam" also matches ads.example.com.
    const bool whole = end == p.size() ? (rule.flags & EndAnchor) != 0
                                       : p[end] == '^' || p[end] == '/' || p[end] == ':' || p[end] == '?';
    if (!whole || end == 0 || p.front() == '.' || p[end - 1] == '.')
        return {};
    return p.substr(0, end);
}

std::string withoutBadFilter(std::string_view text)
{
    std::string_view body = text;
    const bool exception = body.starts_with("@@");
    if (exception)
        body.remove_prefix(2);
    const std::size_t options = optionsStart(body);
    if (options == std::string_view::npos)
        return std::string(text);
    std::string out = exception ? "@@" : "";
    out += body.substr(0, options - 1);
    std::string rest;
    for (std::string_view option : split(body.substr(options), ',')) {
        if (lowered(option) == "badfilter")
            continue;
        if (!rest.empty())
            rest += ',';
        rest += option;
    }
    if (!rest.empty())
        out += '$' + rest;
    return out;
}

bool matchesPattern(const NetworkRule &rule, const RequestContext &request)
{
    if (rule.flags & IsRegex)
        return rule.regex && RE2::PartialMatch(request.url, *rule.regex);
    const std::string_view pattern = rule.pattern;
    const bool endAnchor = (rule.flags & EndAnchor) != 0;
    if (rule.flags & HostAnchor) {
        const std::string_view subject = (rule.flags & MatchCase) ? request.hostAnchoredUrl : request.hostAnchoredLower;
        // At the start of the host or of one of its labels, never later.
        if (request.hostEnd <= request.hostBegin)
            return false;
        if (pattern.starts_with('*'))
            return matchRest(pattern, 1, subject, request.hostBegin, endAnchor);
        // Most label starts differ from the pattern at the first character.
        const char first = pattern.empty() || pattern.front() == '^' ? 0 : pattern.front();
        for (std::size_t pos = request.hostBegin; pos < request.hostEnd; ++pos) {
            if ((pos == request.hostBegin || subject[pos - 1] == '.') && (!first || subject[pos] == first)) {
                if (matchAnchoredAt(pattern, subject, pos, endAnchor))
                    return true;
            }
        }
        return false;
    }
    const std::string_view subject = (rule.flags & MatchCase) ? request.url : std::string_view(request.lower);
    if (rule.flags & StartAnchor)
        return matchAnchoredAt(pattern, subject, 0, endAnchor);
    return matchRest(pattern, 0, subject, 0, endAnchor);
}

bool matchesOptions(const NetworkRule &rule, const RequestContext &request)
{
    if (!rule.domains.include().empty() || !rule.domains.exclude().empty()) {
        // A request of no page is of none of the rule's sites: only a rule
        // that merely excludes some may still apply, its party aside.
        const bool noPage = !request.hasPage || request.pageHost.empty();
        if (noPage && !rule.domains.include().empty())
            return false;
        // The most specific name of the page decides: a.com|~b.a.com leaves
        // b.a.com out and keeps c.a.com.
        bool decided = false;
        for (std::uint64_t h : noPage ? std::span<const std::uint64_t>() : request.pageDomainHashes) {
            if (std::binary_search(rule.domains.exclude().begin(), rule.domains.exclude().end(), h))
                return false;
            if (std::binary_search(rule.domains.include().begin(), rule.domains.include().end(), h)) {
                decided = true;
                break;
            }
        }
        if (!decided && !rule.domains.include().empty())
            return false;
    }
    if (rule.flags & (ThirdPartyOnly | FirstPartyOnly)) {
        const bool third = request.isThirdParty();
        if ((rule.flags & ThirdPartyOnly) && !third)
            return false;
        if ((rule.flags & FirstPartyOnly) && third)
            return false;
    }
    return true;
}

} // namespace filterlists
