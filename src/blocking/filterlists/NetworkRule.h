#pragma once

// One network rule of a filter list, parsed, and the parts of a request it is
// matched against. Internal to the engine.

#include "blocking/filterlists/FilterEngine.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace re2 {
class RE2;
}

namespace filterlists {

// Bounds that keep a hostile list from costing unbounded time or memory.
constexpr std::size_t kMaxRuleLength = 32768;
constexpr int kMaxRegexProgramSize = 4000;
constexpr std::int64_t kMaxRegexMemory = 1 << 20;

enum RuleFlag : std::uint32_t {
    Exception = 1u << 0,
    Important = 1u << 1,
    MatchCase = 1u << 2,
    ThirdPartyOnly = 1u << 3,
    FirstPartyOnly = 1u << 4,
    HostAnchor = 1u << 5,
    StartAnchor = 1u << 6,
    EndAnchor = 1u << 7,
    IsRegex = 1u << 8,
    PageDocument = 1u << 9,
    PageElemHide = 1u << 10,
    PageGenericHide = 1u << 11,
    BadFilter = 1u << 12,
    HasEntityDomain = 1u << 13,
    // A page exception that names types too ("@@||x^$elemhide,script"): it
    // is also an exception for the requests of those types.
    RequestToo = 1u << 14,
};

constexpr std::uint16_t typeBit(ResourceType type)
{
    return std::uint16_t(1u << unsigned(type));
}
constexpr std::uint16_t kAllTypes = (1u << kResourceTypeCount) - 1;
// A rule that names no type applies to pages being opened too: "||ads.net^"
// keeps the browser from opening ads.net at all.
constexpr std::uint16_t kDefaultTypes = kAllTypes;

std::uint32_t hashToken(std::string_view token);

// A word of a rule cut off by '*' or by the end of its pattern ("/vtrack",
// "=aWQ9*") is where a token of every address it matches begins: rules are
// also filed under, and addresses also looked up by, the first
// kPrefixLength characters of a token.
constexpr std::size_t kPrefixLength = 4;
// From the FNV-1a hash of those characters as hashToken() computes it.
inline std::uint32_t prefixKeyFromHash(std::uint32_t fnv)
{
    const std::uint32_t k = (fnv ^ 0x5BD1E995u) * 0x9E3779B1u;
    return k ? k : 1;
}
std::uint32_t prefixKey(std::string_view token);
std::uint64_t hashDomain(std::string_view domain);

inline std::uint64_t tokenBit(std::uint32_t tokenHash)
{
    return 1ull << ((tokenHash * 0x9E3779B9u) >> 26);
}

constexpr bool isTokenChar(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c >= 0x80;
}
// The rule syntax's "^": anything but a letter, a digit or one of _-.%
inline bool isSeparator(unsigned char c)
{
    return !(isTokenChar(c) || c == '_' || c == '-' || c == '.' || c == '%');
}

// Hashes of a rule's $domain names (lower case, "name.*" for an entity),
// those it applies on and those it leaves out, each sorted: only ever
// compared with the hashes of a page's names. One block for both, since a
// hundred thousand rules are kept and most name no site: two vectors would
// cost each rule 48 bytes and each rule with sites two allocations.
class DomainHashes
{
public:
    DomainHashes() = default;
    // Sorts both lists.
    DomainHashes(std::vector<std::uint64_t> include, std::vector<std::uint64_t> exclude);
    DomainHashes(const DomainHashes &other);
    DomainHashes &operator=(const DomainHashes &other);
    DomainHashes(DomainHashes &&) noexcept = default;
    DomainHashes &operator=(DomainHashes &&) noexcept = default;

    std::span<const std::uint64_t> include() const { return {hashes_.get(), includeCount_}; }
    std::span<const std::uint64_t> exclude() const { return {hashes_.get() + includeCount_, excludeCount_}; }
    bool empty() const { return includeCount_ + excludeCount_ == 0; }

private:
    std::unique_ptr<std::uint64_t[]> hashes_;
    std::uint32_t includeCount_ = 0;
    std::uint32_t excludeCount_ = 0;
};

struct NetworkRule
{
    // Views into the engine's arena (or, while a list is read, into its text
    // and the parser's pattern): one block for all rules instead of two
    // allocations each, which is most of the cost of loading the cache.
    std::string_view text;    // as written in the list
    std::string_view pattern; // anchors removed; lower case unless MatchCase
    std::uint32_t flags = 0;
    std::uint16_t types = kDefaultTypes;
    DomainHashes domains;
    std::shared_ptr<re2::RE2> regex;
    // One bit (tokenBit) for each token any matching address contains: a
    // request lacking one of those bits cannot match.
    std::uint64_t tokenMask = 0;
    std::uint32_t key = 0;
    // Where the index files the rule, worked out once from all rules' tokens
    // and kept in the cache so that loading it needs no second count.
    std::uint8_t bucket = 0;

    bool has(RuleFlag f) const { return (flags & f) != 0; }
    bool isPageRule() const { return (flags & (PageDocument | PageElemHide | PageGenericHide)) != 0; }
    // A page exception that is not also a request exception.
    bool isPageOnly() const { return isPageRule() && !(flags & RequestToo); }
};

// What the rules ask of a page: its host, its registrable domain and the
// hashes $domain names are compared with.
struct PageNames
{
    std::string host; // lower case
    // The page's registrable domain (within host).
    std::string_view site;
    // Hashes of the host, its parents and their entity forms.
    std::vector<std::uint64_t> domainHashes;
    std::uint64_t lastUse = 0;

    void set(std::string_view lowerHost);
};

// A request taken apart once for all rules.
struct RequestContext
{
    std::string_view url;
    std::string lower;
    std::size_t hostBegin = 0, hostEnd = 0; // of the host without its trailing dots, in all four
    std::string_view host;                  // lower case, without trailing dots
    // The address as rules anchored at a host read it: without the host's
    // trailing dots (url and lower when it has none).
    std::string_view hostAnchoredUrl, hostAnchoredLower;
    std::vector<std::uint32_t> tokens;
    std::uint64_t tokenMask = 0; // tokenBit() of every token
    std::uint16_t typeBit = 0;
    bool hasPage = false;
    // Views into the page's entry of recentPages.
    std::string_view pageHost;
    std::string_view pageSite;
    std::span<const std::uint64_t> pageDomainHashes;
    mutable int thirdParty = -1;

    RequestContext() = default;
    // The views above point into the context itself.
    RequestContext(const RequestContext &) = delete;
    RequestContext &operator=(const RequestContext &) = delete;

    void set(const Request &request);
    bool isThirdParty() const;

private:
    // The requests of a few pages (tabs, frames) come interleaved: the names
    // of the last pages are kept rather than worked out for each request.
    // Entries stay in place so that the views above stay valid.
    std::array<PageNames, 4> recentPages;
    std::uint64_t pageUses = 0;
    std::string scratchHost;
    std::string undottedUrl, undottedLower;
    std::string lastPageUrl;
    bool pageKnown = false;

    const PageNames &namesOf(std::string_view lowerHost);
};

// Splits a URL's host out ("https://user@Host:8080/x" -> Host), or an empty
// range when the URL has none.
void hostRange(std::string_view url, std::size_t *begin, std::size_t *end);
// Hashes of a host, its parents, and their entity forms ("google.*").
void domainKeysOf(std::string_view host, std::vector<std::uint64_t> *hashes);

struct ParseOutcome
{
    enum Kind { Rule, Skipped, Ignored } kind = Ignored;
    std::string skipReason; // the unsupported option, or the defect
};

// Parses a network rule (the line is neither a comment nor a hiding rule).
// The rule's text views `line`; its pattern views `*pattern`.
ParseOutcome parseNetworkRule(std::string_view line, NetworkRule *rule, std::string *pattern);
// Builds the rule's regular expression, or names why it cannot be used.
bool compileRegex(NetworkRule *rule, std::string *skipReason);
// Where a rule's token comes from: every token of the pattern that any
// matching URL must contain as a whole token, and the prefix key of every
// word any matching URL has a token starting with.
void requiredTokens(const NetworkRule &rule, std::vector<std::uint32_t> *tokens);
// For rules anchored at a whole host name ("||host^", "||host/path"): that
// host, which every address the rule matches has as its host or a parent of
// it; else empty.
std::string_view anchoredHostOf(const NetworkRule &rule);
// The text of a $badfilter rule without that option: the rule it cancels.
std::string withoutBadFilter(std::string_view text);

bool matchesPattern(const NetworkRule &rule, const RequestContext &request);
bool matchesOptions(const NetworkRule &rule, const RequestContext &request);
inline bool matches(const NetworkRule &rule, const RequestContext &request)
{
    if ((rule.types & request.typeBit) == 0)
        return false;
    // A regular expression costs more than the options: they go first.
    if (rule.flags & IsRegex)
        return matchesOptions(rule, request) && matchesPattern(rule, request);
    return matchesPattern(rule, request) && matchesOptions(rule, request);
}

} // namespace filterlists
