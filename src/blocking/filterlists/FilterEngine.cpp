#include "blocking/filterlists/FilterEngine.h"

#include "blocking/filterlists/ByteStream.h"
#include "blocking/filterlists/ElementHiding.h"
#include "blocking/filterlists/NetworkRule.h"
#include "blocking/filterlists/PublicSuffix.h"
#include "platform/AtomicFile.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <unordered_map>
#include <unordered_set>

namespace filterlists {

namespace {

// A list larger than this is refused: EasyList is about 2 MB.
constexpr std::size_t kMaxListBytes = 32u << 20;
// Network rules kept in all; enough for many times the default lists.
constexpr std::size_t kMaxNetworkRules = 400000;
// Rules with no token and no page domain are tried on every request, so
// their number is bounded.
constexpr std::size_t kMaxUntokenisedRules = 4000;

enum Bucket : std::uint8_t { kByHost, kByToken, kByDomain, kUntokenised, kRefused };

// The cost of trying a rule, in units of a plain pattern: a regular
// expression costs about as much as 25 of them.
constexpr std::uint32_t kPlainCost = 1;
constexpr std::uint32_t kRegexCost = 25;
// What the rules filed under one key may cost a request that reaches it:
// the rules sharing a key are all tried by every request holding it, so this
// bounds a decision whatever the lists hold. A key most addresses hold gets
// less (the expected cost per request is bounded too); the rules tried on
// every request get least. A rule that fits nowhere is left out, counted.
constexpr std::uint32_t kMaxKeyCost = 2000;
constexpr std::uint32_t kExpectedKeyCost = 200; // per request, for a key of share 1000 per mille
constexpr std::uint32_t kMaxUntokenisedCost = 250;

constexpr char kCacheMagic[8] = {'T', 'V', 'F', 'L', 'C', 'A', 'C', 'H'};
constexpr std::uint32_t kCacheVersion = 5;
constexpr std::size_t kCacheHeaderSize = 8 + 4 + 4 + 8 + 8 + 8;

std::uint32_t fold(std::uint64_t h)
{
    const std::uint32_t f = std::uint32_t(h ^ (h >> 32));
    return f ? f : 1;
}

// The key a host is filed under, from a hash taken from the right, so that
// one pass over a request's host gives the keys of all its parents.
std::uint32_t hostIndexKey(std::string_view host)
{
    return fold(hashFromRight(host));
}

// The keys of a host and of each of its parents.
void hostIndexKeys(std::string_view host, std::vector<std::uint32_t> *keys)
{
    keys->clear();
    std::uint64_t h = kRightHashSeed;
    for (std::size_t i = host.size(); i-- > 0;) {
        h = rightHashStep(h, host[i]);
        if (i == 0 || host[i - 1] == '.')
            keys->push_back(fold(h));
    }
}

// What a candidate is first checked by, kept beside its id in the index so
// that most candidates are turned away without reading the rule itself.
struct Candidate
{
    std::uint64_t tokenMask;
    std::uint32_t id;
    std::uint16_t types;
    std::uint16_t flags; // the low bits of the rule's flags: Exception, Important

    static Candidate of(std::uint32_t id, const NetworkRule &rule)
    {
        return {rule.tokenMask, id, rule.types, std::uint16_t(rule.flags & (Exception | Important))};
    }
};
static_assert(sizeof(Candidate) == 16);

// Key -> candidates, in one flat array behind an open-addressing table.
class RuleIndex
{
public:
    struct Range
    {
        const Candidate *begin;
        const Candidate *end;
    };

    void build(std::vector<std::pair<std::uint32_t, Candidate>> &pairs)
    {
        std::sort(pairs.begin(), pairs.end(), [](const auto &a, const auto &b) {
            return a.first != b.first ? a.first < b.first : a.second.id < b.second.id;
        });
        entries_.clear();
        entries_.reserve(pairs.size());
        std::vector<std::pair<std::uint32_t, std::uint32_t>> keys; // key, start
        for (const auto &[key, candidate] : pairs) {
            if (keys.empty() || keys.back().first != key)
                keys.emplace_back(key, std::uint32_t(entries_.size()));
            entries_.push_back(candidate);
        }
        // Filled up to three quarters: a miss walks a few slots more, but
        // most misses never reach the table (the bit map below).
        std::size_t capacity = 16;
        while (capacity * 3 < keys.size() * 4)
            capacity <<= 1;
        mask_ = capacity - 1;
        slots_.assign(capacity, Slot{});
        filter_.assign(kFilterBits / 64, 0);
        for (const auto &[key, start] : keys) {
            const std::size_t bit = filterBit(key);
            filter_[bit / 64] |= 1ull << (bit % 64);
        }
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const std::uint32_t end = k + 1 < keys.size() ? keys[k + 1].second : std::uint32_t(entries_.size());
            std::size_t s = mix(keys[k].first) & mask_;
            while (slots_[s].key)
                s = (s + 1) & mask_;
            slots_[s] = Slot{keys[k].first, keys[k].second, end};
        }
    }

    Range find(std::uint32_t key) const
    {
        if (slots_.empty())
            return {nullptr, nullptr};
        // Most tokens of an address name no rule: a bit map small enough to
        // stay in the processor's cache answers those without touching the
        // table, whose slots are cache misses.
        const std::size_t bit = filterBit(key);
        if (!(filter_[bit / 64] & (1ull << (bit % 64))))
            return {nullptr, nullptr};
        std::size_t s = mix(key) & mask_;
        while (true) {
            const Slot &slot = slots_[s];
            if (slot.key == key)
                return {entries_.data() + slot.begin, entries_.data() + slot.end};
            if (!slot.key)
                return {nullptr, nullptr};
            s = (s + 1) & mask_;
        }
    }

    std::size_t memory() const { return entries_.capacity() * sizeof(Candidate) + slots_.capacity() * sizeof(Slot); }

private:
    struct Slot
    {
        std::uint32_t key = 0;
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
    };
    static constexpr std::size_t kFilterBits = 1u << 18;
    static std::size_t filterBit(std::uint32_t k)
    {
        return std::size_t((std::uint64_t(k) * 0xD6E8FEB86659FD93ull) >> 46);
    }
    static std::size_t mix(std::uint32_t k)
    {
        return std::size_t((std::uint64_t(k) * 0x9E3779B97F4A7C15ull) >> 32);
    }
    std::vector<Slot> slots_;
    std::vector<std::uint64_t> filter_;
    std::vector<Candidate> entries_;
    std::size_t mask_ = 0;
};

// The candidates of a request's host and of its page's sites, kept for the
// next request to the same host or from the same page: a page's requests
// come together, and many of them go to a few hosts.
struct CandidateMemo
{
    std::uint64_t generation = 0;
    bool hostKnown = false, pageKnown = false;
    std::string host, pageHost;
    std::vector<Candidate> ofHost, ofPage;
    std::vector<std::uint32_t> keys;
};

// All network rules but the page-level ones, and the ways into them. One
// index for blocking rules and exceptions alike: each token of an address
// costs one look-up, which is a cache miss more often than not.
struct RuleSet
{
    RuleIndex byHost;   // anchored at a host: the request's host and its parents
    RuleIndex byToken;  // a token the address must contain
    RuleIndex byDomain; // named page domains
    std::vector<Candidate> untokenised;

    // Calls `each` with the candidates whose types include the request's and
    // whose tokens the address may hold.
    template<typename Visit>
    void visit(const RequestContext &request, CandidateMemo &memo, Visit &&each) const
    {
        const std::uint16_t type = request.typeBit;
        const std::uint64_t missingTokens = ~request.tokenMask;
        auto range = [&](const Candidate *begin, const Candidate *end) {
            for (const Candidate *it = begin; it != end; ++it) {
                if ((it->types & type) && !(it->tokenMask & missingTokens))
                    each(*it);
            }
        };
        auto collect = [](const RuleIndex &index, std::uint32_t key, std::vector<Candidate> *into) {
            const RuleIndex::Range r = index.find(key);
            into->insert(into->end(), r.begin, r.end);
        };
        if (!memo.hostKnown || memo.host != request.host) {
            memo.host.assign(request.host);
            memo.ofHost.clear();
            hostIndexKeys(request.host, &memo.keys);
            for (std::uint32_t key : memo.keys)
                collect(byHost, key, &memo.ofHost);
            memo.hostKnown = true;
        }
        range(memo.ofHost.data(), memo.ofHost.data() + memo.ofHost.size());
        for (std::uint32_t token : request.tokens) {
            const RuleIndex::Range r = byToken.find(token);
            range(r.begin, r.end);
        }
        if (request.hasPage) {
            if (!memo.pageKnown || memo.pageHost != request.pageHost) {
                memo.pageHost.assign(request.pageHost);
                memo.ofPage.clear();
                for (std::uint64_t key : request.pageDomainHashes)
                    collect(byDomain, fold(key), &memo.ofPage);
                memo.pageKnown = true;
            }
            range(memo.ofPage.data(), memo.ofPage.data() + memo.ofPage.size());
        }
        range(untokenised.data(), untokenised.data() + untokenised.size());
    }
};

// About how many of a thousand addresses contain a token, for the tokens
// most addresses contain (measured on a sample of real requests); any other
// token is taken to be in 5. A rule is filed under the token that makes it
// least often a candidate: the rules sharing the token times this share.
std::uint32_t perMilleOfAddresses(std::uint32_t token)
{
    static const std::vector<std::pair<std::uint32_t, std::uint32_t>> common = [] {
        const std::pair<const char *, std::uint32_t> shares[] = {
            {"https", 810}, {"com", 600}, {"www", 290}, {"http", 190}, {"js", 160}, {"net", 140},
            {"ads", 90}, {"google", 80}, {"cdn", 80}, {"content", 60}, {"wp", 60}, {"plugins", 60},
            {"ad", 60}, {"static", 50}, {"analytics", 40}, {"images", 30}, {"gif", 30}, {"de", 30},
            {"co", 20}, {"ru", 20}, {"image", 20}, {"min", 20}, {"php", 20}, {"api", 20}, {"assets", 20},
            {"uk", 20}, {"org", 10}, {"io", 10}, {"img", 10}, {"css", 10}, {"png", 10}, {"jpg", 10},
            {"html", 10},
        };
        // The same for the first characters of a token.
        const std::pair<const char *, std::uint32_t> prefixShares[] = {
            {"http", 1000}, {"goog", 90}, {"stat", 70}, {"cont", 70}, {"imag", 60}, {"plug", 60},
            {"anal", 50}, {"trac", 40}, {"scri", 20}, {"asse", 20}, {"clou", 15}, {"medi", 15},
            {"word", 15}, {"bann", 12}, {"pixe", 11}, {"adve", 10}, {"serv", 10}, {"page", 10},
        };
        std::vector<std::pair<std::uint32_t, std::uint32_t>> table;
        for (const auto &[name, share] : shares)
            table.emplace_back(hashToken(name), share);
        for (const auto &[name, share] : prefixShares)
            table.emplace_back(prefixKey(name), share);
        std::sort(table.begin(), table.end());
        return table;
    }();
    const auto it = std::lower_bound(common.begin(), common.end(), std::make_pair(token, 0u));
    return it != common.end() && it->first == token ? it->second : 5;
}

// Binary data is refused as a whole rather than read as thousands of
// nonsense rules.
bool looksBinary(std::string_view text)
{
    const std::size_t sample = std::min<std::size_t>(text.size(), 1 << 20);
    std::size_t control = 0;
    for (std::size_t i = 0; i < sample; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0)
            return true;
        if (c < 0x20 && c != '\n' && c != '\r' && c != '\t')
            ++control;
    }
    return control * 100 > sample;
}

} // namespace

struct FilterEngine::Impl
{
    std::string arena; // texts and patterns of the rules
    std::vector<NetworkRule> rules;
    // The page-level exceptions, by PageException kind.
    std::vector<std::uint32_t> pageRules[3];
    RuleSet network;
    ElementHiding hiding;
    std::map<std::string, std::size_t> skipped;
    std::uint64_t sourceChecksum = 0;
    // Tells apart the rule sets a thread's memo of page exceptions may
    // have seen (an address can be reused, a number is not).
    const std::uint64_t generation = nextGeneration();

    static std::uint64_t nextGeneration()
    {
        static std::atomic<std::uint64_t> counter{0};
        return ++counter;
    }

    void skip(const std::string &reason) { ++skipped[reason]; }
    // Most patterns are written in lower case already and so stand in
    // their rule's text as they are: those view the text instead of a copy.
    static std::size_t patternWithinText(const NetworkRule &rule) { return rule.text.find(rule.pattern); }
    void takeTextsIntoArena()
    {
        std::size_t size = 0;
        for (const NetworkRule &rule : rules)
            size += rule.text.size() + (patternWithinText(rule) == std::string_view::npos ? rule.pattern.size() : 0);
        arena.clear();
        arena.reserve(size); // no reallocation below: the views stay valid
        for (NetworkRule &rule : rules) {
            const std::size_t at = arena.size();
            const std::size_t within = patternWithinText(rule);
            arena += rule.text;
            const std::size_t patternAt = within != std::string_view::npos ? at + within : arena.size();
            if (within == std::string_view::npos)
                arena += rule.pattern;
            rule.text = std::string_view(arena).substr(at, rule.text.size());
            rule.pattern = std::string_view(arena).substr(patternAt, rule.pattern.size());
        }
    }
    void buildIndexes();
    void keepWithinBudget(const std::vector<std::uint32_t> &hostKeys, const std::vector<std::uint32_t> &tokens,
                          const std::vector<std::uint32_t> &tokensFrom);
    void fileRules();
    void writeBody(ByteWriter &out) const;
    bool readBody(ByteReader &in);
};

namespace {

// How many rules name each key: a flat table, since the count runs over
// every token of every rule while the lists load. Keys are never 0.
class KeyCounts
{
public:
    explicit KeyCounts(std::size_t expected)
    {
        std::size_t capacity = 64;
        while (capacity < expected * 2)
            capacity <<= 1;
        slots_.assign(capacity, {0, 0});
    }
    void add(std::uint32_t key, std::uint32_t n = 1)
    {
        if ((used_ + 1) * 2 > slots_.size())
            grow();
        Slot &slot = find(key);
        if (!slot.key) {
            slot.key = key;
            ++used_;
        }
        slot.count += n;
    }
    std::uint32_t count(std::uint32_t key) const { return const_cast<KeyCounts *>(this)->find(key).count; }

private:
    struct Slot
    {
        std::uint32_t key, count;
    };
    Slot &find(std::uint32_t key)
    {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = std::size_t((std::uint64_t(key) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
        while (slots_[i].key && slots_[i].key != key)
            i = (i + 1) & mask;
        return slots_[i];
    }
    void grow()
    {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.size() * 2, {0, 0});
        for (const Slot &slot : old) {
            if (slot.key)
                find(slot.key) = slot;
        }
    }
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

} // namespace

void FilterEngine::Impl::buildIndexes()
{
    // A rule is filed where it is a candidate least often: under its host,
    // under the sites of its pages, or under one of its tokens, whichever
    // holds the fewest rules weighed by how many addresses reach it.
    KeyCounts tokenRules(rules.size() / 2), hostRules(rules.size()), siteRules(rules.size() / 4);
    std::vector<std::uint32_t> tokens;       // every rule's tokens, one after the other
    std::vector<std::uint32_t> tokensFrom(rules.size() + 1, 0);
    std::vector<std::uint32_t> hostKeys(rules.size(), 0);
    tokens.reserve(rules.size() * 4);
    std::vector<std::uint32_t> scratch;
    for (std::size_t i = 0; i < rules.size(); ++i) {
        NetworkRule &rule = rules[i];
        tokensFrom[i] = std::uint32_t(tokens.size());
        rule.tokenMask = 0;
        if (rule.isPageOnly())
            continue;
        for (std::uint64_t h : rule.domains.include())
            siteRules.add(fold(h));
        const std::string_view host = anchoredHostOf(rule);
        if (!host.empty()) {
            hostKeys[i] = hostIndexKey(host);
            hostRules.add(hostKeys[i]);
            // "||host^" says nothing its host does not: no token can do better.
            if (rule.pattern.size() <= host.size() + 1)
                continue;
        }
        requiredTokens(rule, &scratch);
        std::sort(scratch.begin(), scratch.end());
        scratch.erase(std::unique(scratch.begin(), scratch.end()), scratch.end());
        for (std::uint32_t t : scratch) {
            tokens.push_back(t);
            tokenRules.add(t);
            rule.tokenMask |= tokenBit(t);
        }
    }
    tokensFrom[rules.size()] = std::uint32_t(tokens.size());
    constexpr std::uint64_t kUnknownShare = 5;
    for (std::size_t i = 0; i < rules.size(); ++i) {
        NetworkRule &rule = rules[i];
        rule.key = 0;
        rule.bucket = kUntokenised;
        std::uint64_t best = ~0ull;
        if (hostKeys[i]) {
            rule.bucket = kByHost;
            rule.key = hostKeys[i];
            best = std::uint64_t(hostRules.count(rule.key)) * kUnknownShare;
        }
        if (!rule.domains.include().empty()) {
            std::uint64_t cost = 0;
            for (std::uint64_t h : rule.domains.include())
                cost += std::uint64_t(std::max(siteRules.count(fold(h)), 1u)) * kUnknownShare;
            if (cost < best) {
                best = cost;
                rule.bucket = kByDomain;
                rule.key = 0;
            }
        }
        for (std::uint32_t k = tokensFrom[i]; k < tokensFrom[i + 1]; ++k) {
            const std::uint32_t t = tokens[k];
            const std::uint64_t cost = std::uint64_t(std::max(tokenRules.count(t), 1u)) * perMilleOfAddresses(t);
            if (cost < best) {
                best = cost;
                rule.bucket = kByToken;
                rule.key = t;
            }
        }
    }
    keepWithinBudget(hostKeys, tokens, tokensFrom);
    fileRules();
}

void FilterEngine::Impl::keepWithinBudget(const std::vector<std::uint32_t> &hostKeys,
                                          const std::vector<std::uint32_t> &tokens,
                                          const std::vector<std::uint32_t> &tokensFrom)
{
    // Tried in list order: the rules a list names first keep their place.
    KeyCounts hostLoad(rules.size()), tokenLoad(rules.size() / 2), siteLoad(rules.size() / 4);
    std::uint32_t untokenisedLoad = 0;
    auto tokenBudget = [](std::uint32_t token) {
        return std::min<std::uint32_t>(kMaxKeyCost, kExpectedKeyCost * 1000 / perMilleOfAddresses(token));
    };
    auto fitsSites = [&](const NetworkRule &rule, std::uint32_t cost) {
        for (std::uint64_t h : rule.domains.include()) {
            if (siteLoad.count(fold(h)) + cost > kMaxKeyCost)
                return false;
        }
        return true;
    };
    std::size_t refused = 0, untokenisedRefused = 0;
    for (std::size_t i = 0; i < rules.size(); ++i) {
        NetworkRule &rule = rules[i];
        if (rule.isPageOnly())
            continue;
        const std::uint32_t cost = (rule.flags & IsRegex) ? kRegexCost : kPlainCost;
        auto fits = [&](std::uint8_t bucket, std::uint32_t key) {
            switch (bucket) {
            case kByHost: return hostLoad.count(key) + cost <= kMaxKeyCost;
            case kByToken: return tokenLoad.count(key) + cost <= tokenBudget(key);
            case kByDomain: return fitsSites(rule, cost);
            default: return untokenisedLoad + cost <= kMaxUntokenisedCost;
            }
        };
        if (!fits(rule.bucket, rule.key)) {
            // Its best place is full: the next best that has room, else none.
            const std::uint8_t wanted = rule.bucket;
            rule.bucket = kRefused;
            std::uint64_t best = ~0ull;
            auto consider = [&](std::uint8_t bucket, std::uint32_t key, std::uint64_t weight) {
                if (weight < best && fits(bucket, key)) {
                    best = weight;
                    rule.bucket = bucket;
                    rule.key = key;
                }
            };
            if (hostKeys[i])
                consider(kByHost, hostKeys[i], hostLoad.count(hostKeys[i]));
            if (!rule.domains.include().empty())
                consider(kByDomain, 0, 0);
            for (std::uint32_t k = tokensFrom[i]; k < tokensFrom[i + 1]; ++k)
                consider(kByToken, tokens[k], std::uint64_t(tokenLoad.count(tokens[k])) * perMilleOfAddresses(tokens[k]));
            if (rule.bucket == kRefused) {
                ++(wanted == kUntokenised ? untokenisedRefused : refused);
                continue;
            }
        }
        switch (rule.bucket) {
        case kByHost: hostLoad.add(rule.key, cost); break;
        case kByToken: tokenLoad.add(rule.key, cost); break;
        case kByDomain:
            for (std::uint64_t h : rule.domains.include())
                siteLoad.add(fold(h), cost);
            break;
        default: untokenisedLoad += cost;
        }
    }
    if (refused)
        skipped["index-key-limit"] += refused;
    if (untokenisedRefused)
        skipped["untokenised-limit"] += untokenisedRefused;
}

void FilterEngine::Impl::fileRules()
{
    struct Pairs
    {
        std::vector<std::pair<std::uint32_t, Candidate>> host, token, domain;
    };
    Pairs p;
    network.untokenised.clear();
    for (std::vector<std::uint32_t> &ids : pageRules)
        ids.clear();
    for (std::uint32_t id = 0; id < rules.size(); ++id) {
        const NetworkRule &rule = rules[id];
        if (rule.isPageRule()) {
            if (rule.flags & PageDocument)
                pageRules[int(PageException::Document)].push_back(id);
            if (rule.flags & PageElemHide)
                pageRules[int(PageException::ElemHide)].push_back(id);
            if (rule.flags & PageGenericHide)
                pageRules[int(PageException::GenericHide)].push_back(id);
            if (rule.isPageOnly())
                continue;
        }
        const Candidate candidate = Candidate::of(id, rule);
        switch (rule.bucket) {
        case kByHost:
            p.host.emplace_back(rule.key, candidate);
            break;
        case kByToken:
            p.token.emplace_back(rule.key, candidate);
            break;
        case kByDomain:
            for (std::uint64_t h : rule.domains.include())
                p.domain.emplace_back(fold(h), candidate);
            break;
        case kUntokenised:
            network.untokenised.push_back(candidate);
            break;
        default:
            break; // left out by the budget
        }
    }
    network.byHost.build(p.host);
    network.byToken.build(p.token);
    network.byDomain.build(p.domain);
}

FilterEngine::FilterEngine()
    : d(std::make_unique<Impl>())
{
}

FilterEngine::~FilterEngine() = default;
FilterEngine::FilterEngine(FilterEngine &&) noexcept = default;
FilterEngine &FilterEngine::operator=(FilterEngine &&) noexcept = default;

std::uint64_t FilterEngine::checksumOf(const std::vector<ListText> &lists)
{
    std::uint64_t h = 0x5A17C0DEull;
    for (const ListText &list : lists) {
        const std::uint64_t part = checksum64(list.text.data(), list.text.size());
        h = (h ^ part) * 0x100000001B3ull + list.text.size();
    }
    return h;
}

LoadReport FilterEngine::load(const std::vector<ListText> &lists)
{
    auto fresh = std::make_unique<Impl>();
    Impl &e = *fresh;
    LoadReport report;
    e.sourceChecksum = checksumOf(lists);

    std::unordered_set<std::string_view> seen;
    std::size_t totalBytes = 0;
    for (const ListText &list : lists)
        totalBytes += list.text.size();
    // About one rule per 40 bytes in real lists: no rehashing while reading.
    seen.reserve(std::min<std::size_t>(totalBytes / 40 + 16, kMaxNetworkRules * 4));
    e.rules.reserve(std::min<std::size_t>(totalBytes / 60 + 16, kMaxNetworkRules));
    std::unordered_set<std::string> badFilters;
    std::vector<std::string> patterns; // beside e.rules until the arena takes them
    std::size_t untokenisedEstimate = 0;
    for (const ListText &list : lists) {
        const std::string_view text = list.text;
        if (text.size() > kMaxListBytes) {
            report.errors.push_back("The filter list " + list.name + " is "
                                    + std::to_string(text.size() >> 20) + " MB, more than the "
                                    + std::to_string(kMaxListBytes >> 20)
                                    + " MB a filter list may have; it was not loaded.");
            continue;
        }
        if (looksBinary(text)) {
            report.errors.push_back("The filter list " + list.name
                                    + " holds binary data, not filter rules; it was not loaded.");
            continue;
        }
        std::size_t pos = 0;
        while (pos < text.size()) {
            std::size_t end = text.find('\n', pos);
            if (end == std::string_view::npos)
                end = text.size();
            std::string_view raw = text.substr(pos, end - pos);
            pos = end + 1;
            while (!raw.empty() && (raw.back() == '\r' || raw.back() == ' ' || raw.back() == '\t'))
                raw.remove_suffix(1);
            while (!raw.empty() && (raw.front() == ' ' || raw.front() == '\t'))
                raw.remove_prefix(1);
            if (raw.empty() || raw.front() == '!' || raw.front() == '[')
                continue;
            if (!seen.insert(raw).second)
                continue;
            std::string reason;
            const ElementHiding::LineKind kind = e.hiding.add(raw, &reason);
            if (kind == ElementHiding::LineKind::Added)
                continue;
            if (kind == ElementHiding::LineKind::Skipped) {
                e.skip(reason);
                continue;
            }
            if (e.rules.size() >= kMaxNetworkRules) {
                e.skip("rule-limit");
                continue;
            }
            NetworkRule rule;
            std::string pattern;
            const ParseOutcome outcome = parseNetworkRule(raw, &rule, &pattern);
            if (outcome.kind == ParseOutcome::Skipped) {
                e.skip(outcome.skipReason);
                continue;
            }
            if (outcome.kind != ParseOutcome::Rule)
                continue;
            if (rule.has(BadFilter)) {
                badFilters.insert(withoutBadFilter(rule.text));
                continue;
            }
            if (!rule.isPageOnly() && rule.domains.include().empty() && anchoredHostOf(rule).empty()) {
                static thread_local std::vector<std::uint32_t> tokens;
                requiredTokens(rule, &tokens);
                if (tokens.empty() && ++untokenisedEstimate > kMaxUntokenisedRules) {
                    e.skip("untokenised-limit");
                    continue;
                }
            }
            e.rules.push_back(std::move(rule));
            patterns.push_back(std::move(pattern));
        }
    }
    // The rules move into one arena; a rule cancelled by a $badfilter goes.
    std::size_t arenaSize = 0;
    for (std::size_t i = 0; i < e.rules.size(); ++i)
        arenaSize += e.rules[i].text.size() + patterns[i].size();
    e.arena.reserve(arenaSize);
    std::vector<NetworkRule> kept;
    kept.reserve(e.rules.size());
    for (std::size_t i = 0; i < e.rules.size(); ++i) {
        NetworkRule &rule = e.rules[i];
        if (!badFilters.empty() && badFilters.contains(std::string(rule.text)))
            continue;
        const std::size_t textAt = e.arena.size();
        e.arena += rule.text;
        e.arena += patterns[i];
        rule.text = std::string_view(e.arena).substr(textAt, rule.text.size());
        rule.pattern = std::string_view(e.arena).substr(textAt + rule.text.size(), patterns[i].size());
        kept.push_back(std::move(rule));
    }
    e.rules = std::move(kept);
    if (const std::size_t dropped = e.hiding.finish())
        e.skipped["hiding-limit"] += dropped;
    e.buildIndexes();
    report.networkRules = e.rules.size();
    report.hidingRules = e.hiding.ruleCount();
    d = std::move(fresh);
    return report;
}

void FilterEngine::Impl::writeBody(ByteWriter &out) const
{
    out.u32(std::uint32_t(rules.size()));
    for (const NetworkRule &r : rules) {
        out.str(r.text);
        out.str(r.pattern);
        out.u32(r.flags);
        out.u16(r.types);
        out.u8(r.bucket);
        out.u32(r.key);
        out.u64(r.tokenMask);
        for (const std::span<const std::uint64_t> hashes : {r.domains.include(), r.domains.exclude()}) {
            out.u32(std::uint32_t(hashes.size()));
            for (std::uint64_t h : hashes)
                out.u64(h);
        }
    }
    out.u32(std::uint32_t(skipped.size()));
    for (const auto &[name, count] : skipped) {
        out.str(name);
        out.u64(count);
    }
    hiding.write(out);
}

bool FilterEngine::Impl::readBody(ByteReader &in)
{
    const std::uint32_t n = in.count(35);
    rules.resize(n);
    for (std::uint32_t i = 0; i < n && in.ok(); ++i) {
        NetworkRule &r = rules[i];
        r.text = in.str();
        r.pattern = in.str();
        r.flags = in.u32();
        r.types = in.u16();
        r.bucket = in.u8();
        r.key = in.u32();
        r.tokenMask = in.u64();
        std::vector<std::uint64_t> hashes[2];
        for (std::vector<std::uint64_t> &list : hashes) {
            const std::uint32_t m = in.count(8);
            list.resize(m);
            for (std::uint32_t j = 0; j < m && in.ok(); ++j)
                list[j] = in.u64();
            if (!std::is_sorted(list.begin(), list.end()))
                return false;
        }
        r.domains = DomainHashes(std::move(hashes[0]), std::move(hashes[1]));
        if (r.bucket > kRefused)
            return false;
        if (in.ok() && (r.flags & IsRegex)) {
            std::string reason;
            if (!compileRegex(&r, &reason))
                return false;
        }
    }
    const std::uint32_t s = in.count(12);
    for (std::uint32_t i = 0; i < s && in.ok(); ++i) {
        std::string name(in.str());
        skipped[name] = in.u64();
    }
    if (!in.ok() || !hiding.read(in) || !in.atEnd())
        return false;
    fileRules();
    return true;
}

bool FilterEngine::saveCache(const QString &path, QString *error) const
{
    ByteWriter body;
    d->writeBody(body);
    ByteWriter out;
    out.bytes.reserve(kCacheHeaderSize + body.bytes.size());
    out.bytes.append(kCacheMagic, sizeof kCacheMagic);
    out.u32(kCacheVersion);
    out.u32(0);
    out.u64(d->sourceChecksum);
    out.u64(body.bytes.size());
    out.u64(checksum64(body.bytes.data(), body.bytes.size()));
    out.bytes += body.bytes;
    return writeFileAtomically(path, QByteArray::fromRawData(out.bytes.data(), qsizetype(out.bytes.size())),
                               error);
}

bool FilterEngine::loadCache(const QString &path, const std::vector<ListText> &lists, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot open the rule cache: %1").arg(file.errorString()));
    const QByteArray data = file.readAll();
    if (std::size_t(data.size()) < kCacheHeaderSize
        || std::memcmp(data.constData(), kCacheMagic, sizeof kCacheMagic) != 0)
        return fail(QStringLiteral("the rule cache is not a rule cache"));
    ByteReader header(data.constData() + 8, kCacheHeaderSize - 8);
    const std::uint32_t version = header.u32();
    header.u32();
    const std::uint64_t source = header.u64();
    const std::uint64_t bodySize = header.u64();
    const std::uint64_t bodyChecksum = header.u64();
    if (version != kCacheVersion)
        return fail(QStringLiteral("the rule cache has format %1, not %2").arg(version).arg(kCacheVersion));
    if (source != checksumOf(lists))
        return fail(QStringLiteral("the rule cache was made from other lists"));
    const char *body = data.constData() + kCacheHeaderSize;
    if (bodySize != std::uint64_t(data.size()) - kCacheHeaderSize
        || checksum64(body, bodySize) != bodyChecksum)
        return fail(QStringLiteral("the rule cache is damaged"));
    auto fresh = std::make_unique<Impl>();
    ByteReader in(body, bodySize);
    if (!fresh->readBody(in))
        return fail(QStringLiteral("the rule cache is damaged"));
    // The rules view their texts in the cache's bytes, most of which is
    // read once: the texts move into an arena of their own size.
    fresh->takeTextsIntoArena();
    fresh->sourceChecksum = source;
    d = std::move(fresh);
    return true;
}

LoadReport FilterEngine::loadWithCache(const std::vector<ListText> &lists, const QString &cachePath,
                                       bool *fromCache)
{
    if (fromCache)
        *fromCache = false;
    if (loadCache(cachePath, lists)) {
        if (fromCache)
            *fromCache = true;
        LoadReport report;
        report.networkRules = d->rules.size();
        report.hidingRules = d->hiding.ruleCount();
        return report;
    }
    LoadReport report = load(lists);
    QString error;
    if (!saveCache(cachePath, &error)) {
        report.errors.push_back("The rule cache could not be written: " + error.toStdString());
        return report;
    }
    // The rules compiled from the texts lie scattered among what compiling
    // them took; taken back from the cache they lie together, and the rest
    // can go back to the system.
    FilterEngine compact;
    if (compact.loadCache(cachePath, lists))
        d = std::move(compact.d);
    return report;
}

Decision FilterEngine::decide(const Request &request) const
{
    thread_local RequestContext context;
    thread_local CandidateMemo memo;
    context.set(request);
    const Impl &e = *d;
    if (memo.generation != e.generation) {
        memo.generation = e.generation;
        memo.hostKnown = memo.pageKnown = false;
    }

    // One pass over the candidates: blocking rules are tried until one
    // matches (an important one ends the search for blocking rules),
    // exceptions are only noted, and tried only if something is blocked.
    thread_local std::vector<std::uint32_t> exceptionIds;
    exceptionIds.clear();
    const NetworkRule *important = nullptr;
    const NetworkRule *blocking = nullptr;
    e.network.visit(context, memo, [&](Candidate candidate) {
        if (candidate.flags & Exception) {
            exceptionIds.push_back(candidate.id);
        } else if (candidate.flags & Important) {
            if (!important && matches(e.rules[candidate.id], context))
                important = &e.rules[candidate.id];
        } else if (!blocking && !important && matches(e.rules[candidate.id], context)) {
            blocking = &e.rules[candidate.id];
        }
    });
    if (!important && !blocking)
        return {};
    for (std::uint32_t id : exceptionIds) {
        const NetworkRule &rule = e.rules[id];
        if ((!important || rule.has(Important)) && matches(rule, context))
            return {false, rule.text};
    }
    // A page's $document exception lets through what its ordinary rules
    // block; an $important rule blocks there all the same, as it does
    // against any other exception but an $important one.
    if (important)
        return {true, important->text};
    for (std::string_view page : {request.pageUrl, request.topPageUrl}) {
        if (page.empty())
            continue;
        if (auto exception = pageException(page, PageException::Document))
            return {false, *exception};
    }
    return {true, blocking->text};
}

std::optional<std::string_view> FilterEngine::pageException(std::string_view pageUrl, PageException kind) const
{
    const std::vector<std::uint32_t> &candidates = d->pageRules[int(kind)];
    if (candidates.empty())
        return std::nullopt;
    // Every blocked request of a page asks about the same page, and the
    // requests of a few pages come interleaved: the last answers per kind
    // are kept.
    struct Memo
    {
        std::uint64_t generation = 0;
        std::uint64_t lastUse = 0;
        std::string pageUrl;
        const NetworkRule *rule = nullptr;
    };
    thread_local Memo memos[3][4];
    thread_local std::uint64_t uses = 0;
    ++uses;
    Memo *oldest = &memos[int(kind)][0];
    for (Memo &memo : memos[int(kind)]) {
        if (memo.generation == d->generation && memo.pageUrl == pageUrl) {
            memo.lastUse = uses;
            return memo.rule ? std::optional<std::string_view>(memo.rule->text) : std::nullopt;
        }
        if (memo.lastUse < oldest->lastUse)
            oldest = &memo;
    }
    thread_local RequestContext context;
    context.set(Request{pageUrl, pageUrl, ResourceType::Document, {}});
    Memo &memo = *oldest;
    memo.rule = nullptr;
    for (std::uint32_t id : candidates) {
        const NetworkRule &rule = d->rules[id];
        if (matchesPattern(rule, context) && matchesOptions(rule, context)) {
            memo.rule = &rule;
            break;
        }
    }
    memo.generation = d->generation;
    memo.lastUse = uses;
    memo.pageUrl.assign(pageUrl);
    return memo.rule ? std::optional<std::string_view>(memo.rule->text) : std::nullopt;
}

HidingStyles FilterEngine::hidingStyles(std::string_view pageUrl) const
{
    if (pageException(pageUrl, PageException::ElemHide) || pageException(pageUrl, PageException::Document))
        return HidingStyles{false, {}, {}};
    const bool generic = !pageException(pageUrl, PageException::GenericHide);
    std::size_t b = 0, e = 0;
    hostRange(pageUrl, &b, &e);
    while (e > b && pageUrl[e - 1] == '.')
        --e;
    std::string host(pageUrl.substr(b, e - b));
    for (char &c : host) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    ElementHiding::PageStyles parts = d->hiding.styles(host, generic);
    return HidingStyles{parts.wholeGeneric, std::move(parts.generic), std::move(parts.own)};
}

std::string FilterEngine::hidingCss(std::string_view pageUrl) const
{
    const HidingStyles styles = hidingStyles(pageUrl);
    return (styles.wholeGeneric ? genericHidingCss() : styles.generic) + styles.own;
}

const std::string &FilterEngine::genericHidingCss() const
{
    return d->hiding.genericCss();
}

const std::map<std::string, std::size_t> &FilterEngine::skippedCounts() const
{
    return d->skipped;
}

std::size_t FilterEngine::skippedTotal() const
{
    std::size_t total = 0;
    for (const auto &[name, count] : d->skipped)
        total += count;
    return total;
}

std::size_t FilterEngine::boundedTotal() const
{
    std::size_t total = 0;
    for (const auto &[name, count] : d->skipped) {
        if (name.ends_with("-limit"))
            total += count;
    }
    return total;
}

std::uint64_t checksum64(const char *data, std::size_t size)
{
    // Eight bytes a step, with a final mix: fast enough to check a cache of
    // several megabytes in a few milliseconds.
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ size;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, data + i, 8);
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, data + i, size - i);
    h = (h ^ tail) * 0x94D049BB133111EBull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return h;
}

std::vector<std::string> defaultListPaths()
{
    return {
        "/usr/share/chromium/extensions/ublock-origin/assets/thirdparties/easylist/easylist.txt",
        "/usr/share/chromium/extensions/ublock-origin/assets/thirdparties/easylist/easyprivacy.txt",
    };
}

std::vector<ListText> readListFiles(const std::vector<std::string> &paths, std::vector<std::string> *errors)
{
    std::vector<ListText> lists;
    for (const std::string &path : paths) {
        QFile file(QString::fromStdString(path));
        if (!file.open(QIODevice::ReadOnly)) {
            if (errors)
                errors->push_back("The filter list " + path + " cannot be read: " + file.errorString().toStdString());
            continue;
        }
        // A huge file is refused without being read.
        if (file.size() > qint64(kMaxListBytes)) {
            if (errors)
                errors->push_back("The filter list " + path + " is " + std::to_string(file.size() >> 20)
                                  + " MB, more than the " + std::to_string(kMaxListBytes >> 20)
                                  + " MB a filter list may have; it was not loaded.");
            continue;
        }
        const QByteArray data = file.readAll();
        lists.push_back(ListText{path, std::string(data.constData(), std::size_t(data.size()))});
    }
    return lists;
}

} // namespace filterlists
