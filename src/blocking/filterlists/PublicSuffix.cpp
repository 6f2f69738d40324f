/*
 * Keeps the suffix rules in one open-addressing hash table keyed by a right-to-left FNV-1a hash of
 * each name, and answers public suffix and registrable domain queries from it. instance() builds
 * the table once from the installed list file, keeps it only if it stores more than 100 names, and
 * otherwise falls back to the built-in suffixes. publicSuffix() hashes every label-starting suffix
 * of a host in one pass from the right, then probes them from longest to shortest.
 * registrableDomainOf() adds the one label to the left of the suffix.
 */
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

// A host starting with '[' or containing ':' counts as IPv6, and one made only of digits and dots
// counts as IPv4; an empty host is neither.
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

namespace {

// The mask is the table size minus one, and the size is always a power of two (64, then doubled),
// so the '&' is a modulo.
std::size_t slotOf(std::uint64_t hash, std::size_t mask)
{
    return std::size_t(hash ^ (hash >> 29)) & mask;
}

} // namespace

std::uint64_t hashFromRight(std::string_view name)
{
    std::uint64_t h = kRightHashSeed;
    for (std::size_t i = name.size(); i-- > 0;)
        h = rightHashStep(h, name[i]);
    return h;
}

// Re-inserts each occupied slot by linear probing into a table twice as large. A slot with kinds
// == 0 is empty; add() always stores 1, 2 or 4. names_ is left as it is, so every slot's offset
// stays valid.
void PublicSuffixList::grow()
{
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    const std::size_t mask = slots_.size() - 1;
    for (const Slot &slot : old) {
        if (!slot.kinds)
            continue;
        std::size_t i = slotOf(slot.hash, mask);
        while (slots_[i].kinds)
            i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

void PublicSuffixList::add(std::string_view name, Kind kind)
{
    // Keeps the table at most half full, which guarantees the empty slot that ends every probe
    // loop. An empty table grows to 64 slots first; with 64 slots, the 33rd name triggers growth
    // to 128.
    if ((used_ + 1) * 2 > slots_.size())
        grow();
    const std::uint64_t hash = hashFromRight(name);
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = slotOf(hash, mask);
    while (slots_[i].kinds) {
        const Slot &slot = slots_[i];
        // A name that is already present gets the new kind ORed in, so "!x" and "x" can share one
        // slot.
        if (slot.hash == hash && std::string_view(names_).substr(slot.offset, slot.length) == name) {
            slots_[i].kinds |= kind;
            return;
        }
        i = (i + 1) & mask;
    }
    // The length fits in 16 bits because the parser skips lines longer than 0xFFFF.
    slots_[i] = Slot{hash, std::uint32_t(names_.size()), std::uint16_t(name.size()), std::uint8_t(kind)};
    names_ += name;
    ++used_;
}

std::uint8_t PublicSuffixList::kindsOf(std::string_view name, std::uint64_t hash) const
{
    // Probing stops at the first empty slot, which exists because add() never lets the table get
    // more than half full.
    if (slots_.empty())
        return 0;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = slotOf(hash, mask); slots_[i].kinds; i = (i + 1) & mask) {
        const Slot &slot = slots_[i];
        if (slot.hash == hash && std::string_view(names_).substr(slot.offset, slot.length) == name)
            return slot.kinds;
    }
    return 0;
}

PublicSuffixList::PublicSuffixList()
{
    for (const char *suffix : kFallbackSuffixes)
        add(suffix, Rule);
}

PublicSuffixList::PublicSuffixList(std::string_view text)
    : full_(true)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        // The last line needs no trailing newline; setting pos past the end ends the loop.
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // A rule ends at the first white space.
        const std::size_t space = line.find_first_of(" \t\r");
        if (space != std::string_view::npos)
            line = line.substr(0, space);
        if (line.empty() || line.starts_with("//") || line.size() > 0xFFFF)
            continue;
        std::string rule(line);
        // Only ASCII letters are lowered.
        for (char &c : rule) {
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        }
        // An exception is stored without its '!'. A wildcard "*.ck" is stored under "ck" with the
        // Wildcard kind, and publicSuffix() checks it through a candidate's parent.
        if (rule.starts_with('!'))
            add(std::string_view(rule).substr(1), Exception);
        else if (rule.starts_with("*."))
            add(std::string_view(rule).substr(2), Wildcard);
        else
            add(rule, Rule);
    }
}

const PublicSuffixList &PublicSuffixList::instance()
{
    static const PublicSuffixList list = [] {
        QFile file(QString::fromLatin1(kListPath));
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray data = file.readAll();
            PublicSuffixList full(std::string_view(data.constData(), std::size_t(data.size())));
            if (full.used_ > 100)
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
    // The hashes of all suffixes that start at a label, shortest first, in
    // one pass from the right. No rule has anywhere near kMaxLabels labels,
    // so the suffixes of a deeper host stop there.
    constexpr std::size_t kMaxLabels = 128;
    // After the loop, starts[k] and hashes[k] describe the suffix with k+1 labels. For
    // "news.bbc.co.uk" they hold "uk" at index 0, "co.uk" at 1, "bbc.co.uk" at 2 and the whole
    // host at 3. The hash is stored at each dot before the dot itself is hashed.
    std::size_t starts[kMaxLabels + 1];
    std::uint64_t hashes[kMaxLabels + 1];
    std::size_t count = 0;
    std::uint64_t h = kRightHashSeed;
    bool whole = true;
    for (std::size_t i = host.size(); i-- > 0;) {
        if (host[i] == '.') {
            if (count == kMaxLabels) {
                whole = false;
                break;
            }
            starts[count] = i + 1;
            hashes[count++] = h;
        }
        h = rightHashStep(h, host[i]);
    }
    // A host with more than kMaxLabels dots never gets its longest suffixes checked.
    if (whole) {
        starts[count] = 0;
        hashes[count++] = h;
    }
    // From the longest candidate to the shortest: the first rule found is the
    // longest, which is the one that counts; an exception ends the search.
    for (std::size_t k = count; k-- > 0;) {
        const std::string_view candidate = host.substr(starts[k]);
        const std::uint8_t kinds = kindsOf(candidate, hashes[k]);
        if (kinds & Exception) {
            const std::size_t dot = candidate.find('.');
            return dot == std::string_view::npos ? candidate : candidate.substr(dot + 1);
        }
        if (kinds & Rule)
            return candidate;
        if (k == 0)
            return candidate; // the implicit rule "*": the last label
        // The candidate one label longer than a wildcard parent is a suffix. With "*.ck", the host
        // "a.b.ck" gives "b.ck".
        if (kindsOf(host.substr(starts[k - 1]), hashes[k - 1]) & Wildcard)
            return candidate;
    }
    return {};
}

std::string_view PublicSuffixList::registrableDomain(std::string_view host) const
{
    return registrableDomainOf(host, publicSuffix(host));
}

// The suffix must be a tail of the host, since only its size is used. For "news.bbc.co.uk" with
// "co.uk", rest is "news.bbc" and the result is "bbc.co.uk".
std::string_view PublicSuffixList::registrableDomainOf(std::string_view host, std::string_view suffix)
{
    if (!host.empty() && host.back() == '.')
        host.remove_suffix(1);
    // An empty suffix (an IP address, an empty host), or a host that is itself the suffix, yields
    // the host unchanged.
    if (suffix.empty() || suffix.size() >= host.size())
        return host;
    const std::string_view rest = host.substr(0, host.size() - suffix.size() - 1);
    const std::size_t dot = rest.rfind('.');
    return dot == std::string_view::npos ? host : host.substr(dot + 1);
}

} // namespace filterlists
