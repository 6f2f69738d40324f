#include "blocking/filterlists/FilterEngine.h"

#include "blocking/filterlists/ByteStream.h"
#include "blocking/filterlists/ElementHiding.h"
#include "blocking/filterlists/NetworkRule.h"
#include "platform/AtomicFile.h"

#include <QFile>

#include <algorithm>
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

constexpr char kCacheMagic[8] = {'T', 'V', 'F', 'L', 'C', 'A', 'C', 'H'};
constexpr std::uint32_t kCacheVersion = 1;
constexpr std::size_t kCacheHeaderSize = 8 + 4 + 4 + 8 + 8 + 8;

std::uint32_t fold(std::uint64_t h)
{
    const std::uint32_t f = std::uint32_t(h ^ (h >> 32));
    return f ? f : 1;
}

// Key -> rule ids, in one flat array behind an open-addressing table.
class RuleIndex
{
public:
    struct Range
    {
        const std::uint32_t *begin;
        const std::uint32_t *end;
    };

    void build(std::vector<std::pair<std::uint32_t, std::uint32_t>> &pairs)
    {
        std::sort(pairs.begin(), pairs.end());
        ids_.clear();
        ids_.reserve(pairs.size());
        std::vector<std::pair<std::uint32_t, std::uint32_t>> keys; // key, start
        for (const auto &[key, id] : pairs) {
            if (keys.empty() || keys.back().first != key)
                keys.emplace_back(key, std::uint32_t(ids_.size()));
            ids_.push_back(id);
        }
        std::size_t capacity = 16;
        while (capacity < keys.size() * 2)
            capacity <<= 1;
        mask_ = capacity - 1;
        slots_.assign(capacity, Slot{});
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const std::uint32_t end = k + 1 < keys.size() ? keys[k + 1].second : std::uint32_t(ids_.size());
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
        std::size_t s = mix(key) & mask_;
        while (true) {
            const Slot &slot = slots_[s];
            if (slot.key == key)
                return {ids_.data() + slot.begin, ids_.data() + slot.end};
            if (!slot.key)
                return {nullptr, nullptr};
            s = (s + 1) & mask_;
        }
    }

    std::size_t memory() const { return ids_.capacity() * 4 + slots_.capacity() * sizeof(Slot); }

private:
    struct Slot
    {
        std::uint32_t key = 0;
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
    };
    static std::size_t mix(std::uint32_t k)
    {
        return std::size_t((std::uint64_t(k) * 0x9E3779B97F4A7C15ull) >> 32);
    }
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> ids_;
    std::size_t mask_ = 0;
};

// One group of rules (blocking, exceptions, ...) and the ways into it.
struct RuleSet
{
    RuleIndex byHost;   // "||host^": the request's host and its parents
    RuleIndex byToken;  // a token the address must contain
    RuleIndex byDomain; // no token, but named page domains
    std::vector<std::uint32_t> untokenised;

    const NetworkRule *find(const std::vector<NetworkRule> &rules, const RequestContext &request,
                            const std::vector<std::uint32_t> &hostKeys, std::uint32_t requireFlag) const
    {
        auto tryRange = [&](RuleIndex::Range r) -> const NetworkRule * {
            for (const std::uint32_t *it = r.begin; it != r.end; ++it) {
                const NetworkRule &rule = rules[*it];
                if ((rule.flags & requireFlag) == requireFlag && matches(rule, request))
                    return &rule;
            }
            return nullptr;
        };
        for (std::uint32_t key : hostKeys) {
            if (const NetworkRule *r = tryRange(byHost.find(key)))
                return r;
        }
        for (std::uint32_t token : request.tokens) {
            if (const NetworkRule *r = tryRange(byToken.find(token)))
                return r;
        }
        if (request.hasPage) {
            for (std::uint64_t key : request.pageDomainHashes) {
                if (const NetworkRule *r = tryRange(byDomain.find(fold(key))))
                    return r;
            }
        }
        for (std::uint32_t id : untokenised) {
            const NetworkRule &rule = rules[id];
            if ((rule.flags & requireFlag) == requireFlag && matches(rule, request))
                return &rule;
        }
        return nullptr;
    }
};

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
    std::vector<NetworkRule> rules;
    std::vector<std::uint32_t> pageRules;
    RuleSet important;
    RuleSet blocking;
    RuleSet exceptions;
    RuleSet importantExceptions;
    ElementHiding hiding;
    std::map<std::string, std::size_t> skipped;
    std::uint64_t sourceChecksum = 0;

    void skip(const std::string &reason) { ++skipped[reason]; }
    void buildIndexes();
    void writeBody(ByteWriter &out) const;
    bool readBody(ByteReader &in);
};

void FilterEngine::Impl::buildIndexes()
{
    // How many rules name each token: a rule is filed under its rarest, so
    // the rules tried for an address stay few.
    std::unordered_map<std::uint32_t, std::uint32_t> frequency;
    std::vector<std::vector<std::uint32_t>> tokensOf(rules.size());
    std::vector<std::uint32_t> scratch;
    for (std::size_t i = 0; i < rules.size(); ++i) {
        if (rules[i].isPageRule() || !pureHostOf(rules[i]).empty())
            continue;
        requiredTokens(rules[i], &scratch);
        std::sort(scratch.begin(), scratch.end());
        scratch.erase(std::unique(scratch.begin(), scratch.end()), scratch.end());
        for (std::uint32_t t : scratch)
            ++frequency[t];
        tokensOf[i] = scratch;
    }

    struct Pairs
    {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> host, token, domain;
    };
    Pairs pairs[4];
    RuleSet *sets[4] = {&important, &blocking, &exceptions, &importantExceptions};
    for (RuleSet *set : sets)
        set->untokenised.clear();
    pageRules.clear();

    auto file = [&](int which, std::uint32_t id) {
        const NetworkRule &rule = rules[id];
        Pairs &p = pairs[which];
        if (const std::string_view host = pureHostOf(rule); !host.empty()) {
            p.host.emplace_back(fold(hashDomain(host)), id);
            return;
        }
        const std::vector<std::uint32_t> &tokens = tokensOf[id];
        if (!tokens.empty()) {
            std::uint32_t best = tokens.front();
            for (std::uint32_t t : tokens) {
                if (frequency[t] < frequency[best])
                    best = t;
            }
            p.token.emplace_back(best, id);
            return;
        }
        if (!rule.includeHashes.empty()) {
            for (std::uint64_t h : rule.includeHashes)
                p.domain.emplace_back(fold(h), id);
            return;
        }
        sets[which]->untokenised.push_back(id);
    };

    for (std::uint32_t id = 0; id < rules.size(); ++id) {
        const NetworkRule &rule = rules[id];
        if (rule.isPageRule()) {
            pageRules.push_back(id);
            continue;
        }
        if (rule.has(Exception)) {
            file(2, id);
            if (rule.has(Important))
                file(3, id);
        } else {
            file(rule.has(Important) ? 0 : 1, id);
        }
    }
    for (int i = 0; i < 4; ++i) {
        sets[i]->byHost.build(pairs[i].host);
        sets[i]->byToken.build(pairs[i].token);
        sets[i]->byDomain.build(pairs[i].domain);
    }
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
    std::unordered_set<std::string> badFilters;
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
            const ParseOutcome outcome = parseNetworkRule(raw, &rule);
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
            if (!rule.isPageRule() && rule.includeHashes.empty() && pureHostOf(rule).empty()) {
                static thread_local std::vector<std::uint32_t> tokens;
                requiredTokens(rule, &tokens);
                if (tokens.empty() && ++untokenisedEstimate > kMaxUntokenisedRules) {
                    e.skip("untokenised-limit");
                    continue;
                }
            }
            e.rules.push_back(std::move(rule));
        }
    }
    if (!badFilters.empty()) {
        std::erase_if(e.rules, [&](const NetworkRule &r) { return badFilters.contains(r.text); });
    }
    e.hiding.finish();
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
        out.u32(std::uint32_t(r.includeDomains.size()));
        for (const std::string &s : r.includeDomains)
            out.str(s);
        out.u32(std::uint32_t(r.excludeDomains.size()));
        for (const std::string &s : r.excludeDomains)
            out.str(s);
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
    const std::uint32_t n = in.count(22);
    rules.resize(n);
    for (std::uint32_t i = 0; i < n && in.ok(); ++i) {
        NetworkRule &r = rules[i];
        r.text.assign(in.str());
        r.pattern.assign(in.str());
        r.flags = in.u32();
        r.types = in.u16();
        for (auto *domains : {&r.includeDomains, &r.excludeDomains}) {
            auto *hashes = domains == &r.includeDomains ? &r.includeHashes : &r.excludeHashes;
            const std::uint32_t m = in.count(4);
            domains->reserve(m);
            hashes->reserve(m);
            for (std::uint32_t j = 0; j < m && in.ok(); ++j) {
                domains->emplace_back(in.str());
                hashes->push_back(hashDomain(domains->back()));
            }
            std::sort(hashes->begin(), hashes->end());
        }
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
    buildIndexes();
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
    if (!saveCache(cachePath, &error))
        report.errors.push_back("The rule cache could not be written: " + error.toStdString());
    return report;
}

Decision FilterEngine::decide(const Request &request) const
{
    thread_local RequestContext context;
    thread_local std::vector<std::uint32_t> hostKeys;
    context.set(request);
    hostKeys.clear();
    std::string_view host = context.host;
    while (!host.empty()) {
        hostKeys.push_back(fold(hashDomain(host)));
        const std::size_t dot = host.find('.');
        if (dot == std::string_view::npos)
            break;
        host.remove_prefix(dot + 1);
    }

    const Impl &e = *d;
    if (const NetworkRule *rule = e.important.find(e.rules, context, hostKeys, 0)) {
        if (const NetworkRule *exception = e.importantExceptions.find(e.rules, context, hostKeys, Important))
            return {false, exception->text};
        return {true, rule->text};
    }
    const NetworkRule *rule = e.blocking.find(e.rules, context, hostKeys, 0);
    if (!rule)
        return {};
    if (const NetworkRule *exception = e.exceptions.find(e.rules, context, hostKeys, 0))
        return {false, exception->text};
    if (request.pageUrl.size()) {
        if (auto page = pageException(request.pageUrl, PageException::Document))
            return {false, *page};
    }
    return {true, rule->text};
}

std::optional<std::string> FilterEngine::pageException(std::string_view pageUrl, PageException kind) const
{
    const std::uint32_t flag = kind == PageException::Document ? PageDocument
        : kind == PageException::ElemHide                      ? PageElemHide
                                                               : PageGenericHide;
    bool any = false;
    for (std::uint32_t id : d->pageRules) {
        if (d->rules[id].flags & flag) {
            any = true;
            break;
        }
    }
    if (!any)
        return std::nullopt;
    RequestContext context;
    context.set(Request{pageUrl, pageUrl, ResourceType::Document});
    for (std::uint32_t id : d->pageRules) {
        const NetworkRule &rule = d->rules[id];
        if ((rule.flags & flag) && matchesPattern(rule, context) && matchesOptions(rule, context))
            return rule.text;
    }
    return std::nullopt;
}

std::string FilterEngine::hidingCss(std::string_view pageUrl) const
{
    if (pageException(pageUrl, PageException::ElemHide) || pageException(pageUrl, PageException::Document))
        return {};
    const bool generic = !pageException(pageUrl, PageException::GenericHide);
    std::size_t b = 0, e = 0;
    hostRange(pageUrl, &b, &e);
    std::string host(pageUrl.substr(b, e - b));
    for (char &c : host) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return d->hiding.css(host, generic);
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
