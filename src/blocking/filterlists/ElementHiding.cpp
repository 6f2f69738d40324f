/*
 * Turns cosmetic filter lines into five lists: generic selectors, rules that hold everywhere
 * except named domains, rules for named domains, exceptions that hold everywhere, and exceptions
 * per domain. Lines go in through add(); finish() then applies the everywhere-exceptions, removes
 * duplicate generic selectors, trims the lists to their bounds and calls index(). index() builds
 * the hash lookups and the prebuilt generic sheet. styles() reads only what index() built, so it
 * is valid after finish() or after a read() that succeeds. write() and read() store the lists as
 * they stand after finish(), and read() rebuilds the indexes from them.
 */
#include "blocking/filterlists/ElementHiding.h"

#include "blocking/filterlists/ByteStream.h"
#include "blocking/filterlists/NetworkRule.h"

#include <algorithm>

namespace filterlists {

namespace {

// Selectors per style rule: one selector the page's engine does not know
// voids its whole rule, so groups stay small.
constexpr std::size_t kGroupSize = 20;

// Syntax that needs a script to carry out, or that Qt 6.4's engine does not
// know as CSS; such rules are left out, never half-applied.
const char *const kProceduralMarkers[] = {
    ":has-text(", ":-abp-", ":upward(", ":xpath(", ":matches-css", ":min-text-length(",
    ":watch-attr(", ":remove(", ":style(", ":others(", ":matches-path(", ":matches-attr(",
    ":matches-prop(", ":if(", ":if-not(", ":has(", ":nth-ancestor(", ":contains(",
    ":remove-attr(", ":remove-class(", ":matches-media(",
};

// Lowers ASCII A-Z only; every other byte, including each byte of a UTF-8 name, is copied
// unchanged.
std::string lowered(std::string_view s)
{
    std::string out(s);
    for (char &c : out) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return out;
}

// The cosmetic separator of a line: its position and kind, or npos.
struct Marker
{
    std::size_t pos = std::string_view::npos;
    std::size_t length = 0;
    bool exception = false;
    const char *unsupported = nullptr;
};

// Tries each '#' or '$' from the left, and the first position where a separator starts decides the
// result. For "example.com##.ad" that is position 11, with length 2, not an exception and
// supported. For "a.com$$script" it is the html-filter kind. For "||a.com/x#y" the text before the
// '#' holds '|' and '/', so the line is not cosmetic at all.
Marker findMarker(std::string_view line)
{
    struct Kind
    {
        const char *text;
        bool exception;
        const char *unsupported;
    };
    static const Kind kinds[] = {
        {"##", false, nullptr},          {"#@#", true, nullptr},
        {"#?#", false, "procedural"},    {"#@?#", true, "procedural"},
        {"#$#", false, "css-injection"}, {"#@$#", true, "css-injection"},
        {"#$?#", false, "css-injection"}, {"#@$?#", true, "css-injection"},
        {"#%#", false, "script-injection"}, {"#@%#", true, "script-injection"},
        {"$$", false, "html-filter"},     {"$@$", true, "html-filter"},
    };
    for (std::size_t pos = line.find_first_of("#$"); pos != std::string_view::npos;
         pos = line.find_first_of("#$", pos + 1)) {
        const std::string_view rest = line.substr(pos);
        for (const Kind &kind : kinds) {
            if (!rest.starts_with(kind.text))
                continue;
            // The text before the marker must be a list of domains; a network
            // rule's address may hold a '#' or '$' too.
            const std::string_view domains = line.substr(0, pos);
            // '$' is in this set, so once a '$' has been passed, no later separator is accepted as
            // cosmetic.
            if (domains.find_first_of("/|^$@=?&") != std::string_view::npos)
                return {};
            return {pos, std::string_view(kind.text).size(), kind.exception, kind.unsupported};
        }
    }
    return {};
}

} // namespace

// Every selector ends up inside "selector { display: none !important }", so braces, '<', line
// breaks and comment openers are refused outright, as is anything over 4096 bytes. The scan skips
// each backslash escape and treats quoted text as opaque: in a[title="x)"] the ')' is ignored.
// Outside quotes, every ( and [ must close in nesting order. Control bytes are refused outside
// quotes. A trailing lone backslash or an unclosed quote fails.
bool ElementHiding::isSafeSelector(std::string_view s)
{
    if (s.empty() || s.size() > 4096)
        return false;
    if (s.find_first_of("{}<\r\n") != std::string_view::npos || s.find("/*") != std::string_view::npos)
        return false;
    std::string open;
    char quote = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\\') {
            if (++i >= s.size())
                return false;
            continue;
        }
        if (quote) {
            if (c == quote)
                quote = 0;
            continue;
        }
        switch (c) {
        case '"':
        case '\'':
            quote = c;
            break;
        case '(':
        case '[':
            open.push_back(c);
            break;
        case ')':
        case ']':
            if (open.empty() || open.back() != (c == ')' ? '(' : '['))
                return false;
            open.pop_back();
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
        }
    }
    return quote == 0 && open.empty();
}

// skipReason is written without a null check, so callers must pass one whenever the line could be
// skipped.
ElementHiding::LineKind ElementHiding::add(std::string_view line, std::string *skipReason)
{
    const Marker marker = findMarker(line);
    if (marker.pos == std::string_view::npos)
        return LineKind::NotHiding;
    if (marker.unsupported) {
        *skipReason = marker.unsupported;
        return LineKind::Skipped;
    }
    const std::string_view selector = line.substr(marker.pos + marker.length);
    if (selector.starts_with("+js(")) {
        *skipReason = "scriptlet";
        return LineKind::Skipped;
    }
    if (selector.starts_with('^')) {
        *skipReason = "html-filter";
        return LineKind::Skipped;
    }
    for (const char *procedural : kProceduralMarkers) {
        if (selector.find(procedural) != std::string_view::npos) {
            *skipReason = "procedural";
            return LineKind::Skipped;
        }
    }
    if (!isSafeSelector(selector)) {
        *skipReason = "unsafe-selector";
        return LineKind::Skipped;
    }
    Rule rule;
    rule.selector.assign(selector);
    std::string_view domains = line.substr(0, marker.pos);
    std::size_t pos = 0;
    // Splits the domain part on commas. The <= bound means an empty part still yields one empty
    // piece, which is dropped, as is "*". Given "a.com,~b.a.com##.x", include is [a.com] and
    // exclude is [b.a.com].
    while (pos <= domains.size()) {
        std::size_t end = domains.find(',', pos);
        if (end == std::string_view::npos)
            end = domains.size();
        std::string_view d = domains.substr(pos, end - pos);
        pos = end + 1;
        const bool exclude = d.starts_with('~');
        if (exclude)
            d.remove_prefix(1);
        if (d.empty() || d == "*")
            continue;
        (exclude ? rule.exclude : rule.include).push_back(lowered(d));
    }
    // An exception that names no included domain becomes an everywhere-exception, even if it lists
    // exclusions; they are dropped. An exception naming several domains yields one pair per
    // domain. A rule with includes is specific even if it also has excludes.
    if (marker.exception) {
        if (rule.include.empty())
            genericExceptions_.push_back(std::move(rule.selector));
        else
            for (std::string &d : rule.include)
                domainExceptions_.emplace_back(std::move(d), rule.selector);
    } else if (!rule.include.empty()) {
        specific_.push_back(std::move(rule));
    } else if (!rule.exclude.empty()) {
        restricted_.push_back(std::move(rule));
    } else {
        generic_.push_back(std::move(rule.selector));
    }
    return LineKind::Added;
}

// Everywhere-exceptions cancel selectors by exact text in all three rule lists. The set views the
// strings of genericExceptions_, so those strings are cleared only after the last lookup.
std::size_t ElementHiding::finish()
{
    std::size_t dropped = 0;
    if (!genericExceptions_.empty()) {
        const std::unordered_set<std::string_view> off(genericExceptions_.begin(), genericExceptions_.end());
        auto cancelled = [&](const std::string &s) { return off.contains(s); };
        generic_.erase(std::remove_if(generic_.begin(), generic_.end(), cancelled), generic_.end());
        auto ruleCancelled = [&](const Rule &r) { return off.contains(r.selector); };
        restricted_.erase(std::remove_if(restricted_.begin(), restricted_.end(), ruleCancelled), restricted_.end());
        specific_.erase(std::remove_if(specific_.begin(), specific_.end(), ruleCancelled), specific_.end());
        genericExceptions_.clear();
    }
    // The same selector from two lists is hidden once.
    std::unordered_set<std::string_view> seen;
    std::vector<std::string> unique;
    unique.reserve(generic_.size());
    for (std::string &s : generic_) {
        if (seen.insert(s).second)
            unique.push_back(std::move(s));
    }
    generic_ = std::move(unique);
    // What is tried on every page is bounded; the rest is left out whole.
    std::size_t bytes = 0;
    std::size_t keep = 0;
    // Each selector is counted with 2 extra bytes for the ", " separator. The limit is 90% of
    // kMaxGenericCssBytes, which is 943718 of 1048576 bytes, and the rest is left as room for the
    // group suffixes. The kept part is a prefix in list order: once one selector overflows, every
    // later one is dropped, even if it is short.
    while (keep < generic_.size() && bytes + generic_[keep].size() + 2 <= kMaxGenericCssBytes * 9 / 10)
        bytes += generic_[keep++].size() + 2;
    dropped += generic_.size() - keep;
    generic_.resize(keep);
    // Restricted rules are tried on every page, so only the first kMaxRestrictedRules in list
    // order are kept. Specific rules are bounded per page in styles() instead.
    if (restricted_.size() > kMaxRestrictedRules) {
        dropped += restricted_.size() - kMaxRestrictedRules;
        restricted_.resize(kMaxRestrictedRules);
    }
    index();
    return dropped;
}

// genericSet_ views the strings in generic_, so generic_ must not change after this runs unless
// index() runs again. A specific rule with three included domains gets three map entries, each
// pointing at its position in specific_.
void ElementHiding::index()
{
    specificByDomain_.clear();
    exceptionsByDomain_.clear();
    genericSet_.clear();
    specificByDomain_.reserve(specific_.size() * 2);
    for (std::uint32_t i = 0; i < specific_.size(); ++i) {
        Rule &rule = specific_[i];
        for (const std::string &d : rule.include)
            specificByDomain_.emplace(hashDomain(d), i);
        rule.excludeHashes.clear();
        for (const std::string &d : rule.exclude)
            rule.excludeHashes.push_back(hashDomain(d));
    }
    for (Rule &rule : restricted_) {
        rule.excludeHashes.clear();
        for (const std::string &d : rule.exclude)
            rule.excludeHashes.push_back(hashDomain(d));
    }
    for (std::uint32_t i = 0; i < domainExceptions_.size(); ++i)
        exceptionsByDomain_.emplace(hashDomain(domainExceptions_[i].first), i);
    genericSet_.reserve(generic_.size());
    for (const std::string &s : generic_)
        genericSet_.insert(s);
    genericCss_.clear();
    std::vector<std::string_view> all(generic_.begin(), generic_.end());
    appendGroups(&genericCss_, all);
}

// Selectors go in groups of kGroupSize. For 45 selectors that gives groups of 20, 20 and 5, and
// each group ends with its own declaration block. An empty list appends nothing.
void ElementHiding::appendGroups(std::string *css, const std::vector<std::string_view> &selectors)
{
    for (std::size_t i = 0; i < selectors.size(); i += kGroupSize) {
        const std::size_t end = std::min(selectors.size(), i + kGroupSize);
        for (std::size_t j = i; j < end; ++j) {
            if (j > i)
                css->append(", ");
            css->append(selectors[j]);
        }
        css->append(" { display: none !important }\n");
    }
}

// keys are the hashes domainKeysOf gives for the host. A rule is excluded here when any of its
// exclude hashes is among them, found by a linear search.
ElementHiding::PageStyles ElementHiding::styles(std::string_view host, bool withGeneric) const
{
    std::vector<std::uint64_t> keys;
    domainKeysOf(host, &keys);
    auto excludedHere = [&](const Rule &rule) {
        for (std::uint64_t h : rule.excludeHashes) {
            if (std::find(keys.begin(), keys.end(), h) != keys.end())
                return true;
        }
        return false;
    };

    std::unordered_set<std::string_view> excepted;
    for (std::uint64_t key : keys) {
        auto [b, e] = exceptionsByDomain_.equal_range(key);
        for (auto it = b; it != e; ++it)
            excepted.insert(domainExceptions_[it->second].second);
    }

    std::vector<std::string_view> selected;
    std::unordered_set<std::string_view> chosen;
    // A selector is chosen only while fewer than kMaxPageSelectors are selected, only if no domain
    // exception names it, and only once.
    auto choose = [&](std::string_view s) {
        if (selected.size() < kMaxPageSelectors && !excepted.contains(s) && chosen.insert(s).second)
            selected.push_back(s);
    };
    // In list order, whichever of the page's names found them.
    std::vector<std::uint32_t> found;
    // One rule can be reached through several of the page's keys. Sorting the indices removes the
    // duplicates and restores list order before the kMaxPageSelectors cap applies.
    for (std::uint64_t key : keys) {
        auto [b, e] = specificByDomain_.equal_range(key);
        for (auto it = b; it != e; ++it)
            found.push_back(it->second);
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    for (std::uint32_t i : found) {
        if (!excludedHere(specific_[i]))
            choose(specific_[i].selector);
    }
    PageStyles out;
    // With withGeneric false, restricted rules are not used, the generic sheet is not used, and
    // own keeps selectors that also appear among the generic ones.
    out.wholeGeneric = withGeneric;
    if (withGeneric) {
        for (const Rule &rule : restricted_) {
            if (!excludedHere(rule))
                choose(rule.selector);
        }
        // If no domain exception names a generic selector, the prebuilt sheet serves the page
        // unchanged. Otherwise a reduced copy of the generic sheet is built for this page alone.
        bool genericTouched = false;
        for (std::string_view s : excepted) {
            if (genericSet_.contains(s)) {
                genericTouched = true;
                break;
            }
        }
        if (genericTouched) {
            out.wholeGeneric = false;
            std::vector<std::string_view> kept;
            kept.reserve(generic_.size());
            for (const std::string &s : generic_) {
                if (!excepted.contains(s))
                    kept.push_back(s);
            }
            appendGroups(&out.generic, kept);
        }
        // Selectors already in the generic sheet need no second copy.
        std::erase_if(selected, [&](std::string_view s) { return genericSet_.contains(s); });
    }
    appendGroups(&out.own, selected);
    return out;
}

// Everywhere-exceptions are not counted: finish() has already applied and cleared them.
std::size_t ElementHiding::ruleCount() const
{
    return generic_.size() + restricted_.size() + specific_.size() + domainExceptions_.size();
}

// The fields are written in a fixed order that read() must follow. Exclude hashes and every index
// are left out, because index() rebuilds them.
void ElementHiding::write(ByteWriter &out) const
{
    auto writeStrings = [&](const std::vector<std::string> &v) {
        out.u32(std::uint32_t(v.size()));
        for (const std::string &s : v)
            out.str(s);
    };
    auto writeRules = [&](const std::vector<Rule> &rules) {
        out.u32(std::uint32_t(rules.size()));
        for (const Rule &r : rules) {
            out.str(r.selector);
            writeStrings(r.include);
            writeStrings(r.exclude);
        }
    };
    writeStrings(generic_);
    writeRules(restricted_);
    writeRules(specific_);
    out.u32(std::uint32_t(domainExceptions_.size()));
    for (const auto &[domain, selector] : domainExceptions_) {
        out.str(domain);
        out.str(selector);
    }
}

bool ElementHiding::read(ByteReader &in)
{
    auto readStrings = [&](std::vector<std::string> *v) {
        // The minimum sizes passed to count() are 4 bytes for a string (its length field), 12 for
        // a rule (its selector length and two list counts) and 8 for a domain exception (two
        // lengths). A damaged count therefore fails before reserve() or resize() can allocate more
        // than the data could hold.
        const std::uint32_t n = in.count(4);
        v->clear();
        v->reserve(n);
        for (std::uint32_t i = 0; i < n && in.ok(); ++i)
            v->emplace_back(in.str());
    };
    auto readRules = [&](std::vector<Rule> *rules) {
        const std::uint32_t n = in.count(12);
        rules->clear();
        rules->resize(n);
        for (std::uint32_t i = 0; i < n && in.ok(); ++i) {
            Rule &r = (*rules)[i];
            r.selector.assign(in.str());
            readStrings(&r.include);
            readStrings(&r.exclude);
        }
    };
    readStrings(&generic_);
    readRules(&restricted_);
    readRules(&specific_);
    const std::uint32_t n = in.count(8);
    domainExceptions_.clear();
    domainExceptions_.reserve(n);
    for (std::uint32_t i = 0; i < n && in.ok(); ++i) {
        std::string domain(in.str());
        std::string selector(in.str());
        domainExceptions_.emplace_back(std::move(domain), std::move(selector));
    }
    // The stored lists were written after finish() had already applied the everywhere-exceptions,
    // so none are expected here.
    genericExceptions_.clear();
    // On failure, index() is not run: the members hold whatever was read, and the lookup tables
    // keep what they held before.
    if (!in.ok())
        return false;
    index();
    return true;
}

} // namespace filterlists
