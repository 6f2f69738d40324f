// Makes a request set from filter lists' own rules, to compare engines on:
// for each network rule, the address it is written to match and one of its
// near misses (the separator swapped, a look-alike or a sub-domain, a port,
// another case, the pattern cut short, a trailing dot on the host), asked
// from a page its $domain names, one it excludes, an unrelated one, its own
// site or none, as a type it lists or one it does not.
//
//   filter_requests [--random-start N] LIST... > requests.tsv
//
// Prints url<TAB>page<TAB>type lines, as filter_check reads them. The same
// random start and lists give the same set. Plain C++: the set must not depend on
// the engine it is meant to check.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Rule
{
    std::string pattern; // without "@@", anchors and options
    bool hostAnchor = false, startAnchor = false, endAnchor = false;
    std::vector<std::string> types, notTypes;
    std::vector<std::string> domains, notDomains;
};

const std::vector<std::string> kTypes = {"script", "image", "stylesheet", "xhr", "subdocument",
                                         "media", "font", "object", "ping", "other"};

std::string canonicalType(std::string_view name)
{
    if (name == "css")
        return "stylesheet";
    if (name == "xmlhttprequest")
        return "xhr";
    if (name == "frame")
        return "subdocument";
    if (name == "beacon")
        return "ping";
    if (name == "doc")
        return "document";
    for (const std::string &t : kTypes) {
        if (name == t)
            return t;
    }
    return name == "document" || name == "websocket" ? std::string(name) : std::string();
}

bool isCosmetic(std::string_view line)
{
    for (const char *marker : {"##", "#@#", "#?#", "#$#", "#%#", "#@?#", "#@$#", "$$", "$@$"}) {
        if (line.find(marker) != std::string_view::npos)
            return true;
    }
    return false;
}

std::vector<std::string> split(std::string_view s, char sep)
{
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos <= s.size()) {
        std::size_t end = s.find(sep, pos);
        if (end == std::string_view::npos)
            end = s.size();
        out.emplace_back(s.substr(pos, end - pos));
        pos = end + 1;
    }
    return out;
}

// False for what no address can be made from: comments, hiding rules,
// regular expressions, options this tool cannot read.
bool parse(std::string_view line, Rule *rule)
{
    if (line.empty() || line[0] == '!' || line[0] == '[' || isCosmetic(line))
        return false;
    if (line.starts_with("@@"))
        line.remove_prefix(2);
    const std::size_t dollar = line.rfind('$');
    std::string_view pattern = line;
    if (dollar != std::string_view::npos && line.find('/', dollar) == std::string_view::npos) {
        pattern = line.substr(0, dollar);
        for (const std::string &option : split(line.substr(dollar + 1), ',')) {
            const bool negated = option.starts_with('~');
            const std::string name = option.substr(negated ? 1 : 0, option.find('='));
            if (name == "domain" || name == "from") {
                for (std::string d : split(option.substr(option.find('=') + 1), '|')) {
                    const bool exclude = d.starts_with('~');
                    if (exclude)
                        d.erase(0, 1);
                    if (d.ends_with(".*"))
                        d.replace(d.size() - 1, 1, "com");
                    if (!d.empty())
                        (exclude ? rule->notDomains : rule->domains).push_back(d);
                }
            } else if (const std::string type = canonicalType(name); !type.empty()) {
                (negated ? rule->notTypes : rule->types).push_back(type);
            }
        }
    }
    if (pattern.size() > 2 && pattern.front() == '/' && pattern.back() == '/')
        return false;
    if (pattern.starts_with("||")) {
        rule->hostAnchor = true;
        pattern.remove_prefix(2);
    } else if (pattern.starts_with('|')) {
        rule->startAnchor = true;
        pattern.remove_prefix(1);
    }
    if (pattern.ends_with('|')) {
        rule->endAnchor = true;
        pattern.remove_suffix(1);
    }
    rule->pattern = pattern;
    return !pattern.empty() && pattern.size() < 2000;
}

class Maker
{
public:
    explicit Maker(std::uint32_t randomStart)
        : random_(randomStart)
    {
    }

    // The address a rule is written to match; `separators` receives where
    // its '^' stood, `patternAt` where the pattern's text begins.
    std::string matchOf(const Rule &rule, std::vector<std::size_t> *separators, std::size_t *patternAt)
    {
        std::string url;
        if (rule.hostAnchor)
            url = pick({"https://", "https://", "http://"});
        else if (!rule.startAnchor) {
            const char first = rule.pattern[0];
            url = first == '.' ? "https://static.example-cdn" : first == '/' ? "https://cdn.example-host.net"
                : first == '?' || first == '&' || first == '=' || first == '^' || first == '*'
                ? "https://cdn.example-host.net/x"
                : "https://cdn.example-host.net/";
        }
        *patternAt = url.size();
        for (std::size_t i = 0; i < rule.pattern.size(); ++i) {
            const char c = rule.pattern[i];
            if (c == '^') {
                if (i + 1 == rule.pattern.size() && !rule.endAnchor && chance(3))
                    continue; // the end of the address is a separator too
                separators->push_back(url.size());
                // Right after the host only what may end a host in an address.
                const bool inHost = url.find('/', url.find("://") + 3) == std::string::npos
                    && url.find('?') == std::string::npos;
                url += i + 1 == rule.pattern.size() || inHost ? pick({"/", "?", "/"}) : pick({"/", "?", "&", ":"});
            } else if (c == '*') {
                url += pick({"", "x", "a1/b2", "q=7"});
            } else {
                url += c;
            }
        }
        if (!rule.endAnchor)
            url += pick({"", "", "?r=4821", "/1.js", ".gif"});
        if (url.find("://") == std::string::npos)
            url = "https://cdn.example-host.net/" + url;
        return url;
    }

    // One near miss of `url`, or nothing when the kind drawn has nothing to change.
    std::string nearMiss(const Rule &rule, std::string url, const std::vector<std::size_t> &separators,
                         std::size_t patternAt)
    {
        const std::size_t scheme = url.find("://");
        const std::size_t hostAt = scheme + 3;
        std::size_t hostEnd = url.find_first_of("/?#:", hostAt);
        if (hostEnd == std::string::npos)
            hostEnd = url.size();
        switch (random_() % 7) {
        case 0: // the separator swapped
            if (!separators.empty()) {
                url[separators[random_() % separators.size()]] = pick({"x", ".", "-", "_", "%"})[0];
                return url;
            }
            return {};
        case 1: { // look-alike domain
            const std::size_t dot = url.find('.', hostAt);
            if (dot != std::string::npos && dot < hostEnd)
                url[dot] = '-';
            else
                url.insert(hostAt, "my");
            return url;
        }
        case 2: // sub-domain
            url.insert(hostAt, pick({"sub.", "a.b.", "www."}));
            return url;
        case 3: // port
            url.insert(hostEnd, pick({":8443", ":80", ":443"}));
            return url;
        case 4: // case
            for (std::size_t i = patternAt; i < url.size(); ++i) {
                if (url[i] >= 'a' && url[i] <= 'z')
                    url[i] = char(url[i] - 32);
            }
            return url;
        case 5: { // the pattern cut short
            const std::size_t end = patternAt + rule.pattern.size();
            if (end <= url.size() && end > patternAt + 1)
                return url.substr(0, end - 1 - random_() % std::min<std::size_t>(3, end - patternAt - 1));
            return {};
        }
        default: // a trailing dot on the host
            url.insert(hostEnd, ".");
            return url;
        }
    }

    std::string pageFor(const Rule &rule, const std::string &url)
    {
        const std::size_t hostAt = url.find("://") + 3;
        std::size_t hostEnd = url.find_first_of("/?#:", hostAt);
        if (hostEnd == std::string::npos)
            hostEnd = url.size();
        switch (random_() % 5) {
        case 0:
            if (!rule.domains.empty())
                return "https://" + pick(rule.domains) + "/";
            [[fallthrough]];
        case 1:
            if (!rule.notDomains.empty())
                return "https://www." + pick(rule.notDomains) + "/page";
            [[fallthrough]];
        case 2:
            return "https://unrelated-news-site.example/article";
        case 3:
            return url.substr(0, hostEnd) + "/";
        default:
            return chance(2) ? "" : "https://www.example.org/";
        }
    }

    std::string typeFor(const Rule &rule)
    {
        if (!rule.types.empty() && random_() % 4 < 3)
            return pick(rule.types);
        if (!rule.notTypes.empty() && chance(2))
            return pick(rule.notTypes);
        return pick(kTypes);
    }

private:
    std::mt19937 random_;

    bool chance(std::uint32_t n) { return random_() % n == 0; }
    std::string pick(const std::vector<std::string> &options) { return options[random_() % options.size()]; }
    std::string pick(std::initializer_list<const char *> options)
    {
        return *(options.begin() + random_() % options.size());
    }
};

bool printable(const std::string &s)
{
    for (char c : s) {
        if (static_cast<unsigned char>(c) < 0x20)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    std::uint32_t randomStart = 39;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--random-start" && i + 1 < argc)
            randomStart = std::uint32_t(std::stoul(argv[++i]));
        else if (arg == "--help" || arg == "-h") {
            std::cout << "usage: filter_requests [--random-start N] LIST... > requests.tsv\n";
            return 0;
        } else
            paths.push_back(arg);
    }
    if (paths.empty()) {
        std::cerr << "filter_requests: no list given\n";
        return 2;
    }
    Maker maker(randomStart);
    std::string out;
    for (const std::string &path : paths) {
        std::ifstream in(path);
        if (!in) {
            std::cerr << "filter_requests: cannot read " << path << '\n';
            return 1;
        }
        std::string line;
        while (std::getline(in, line)) {
            while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
                line.pop_back();
            Rule rule;
            if (!parse(line, &rule))
                continue;
            std::vector<std::size_t> separators;
            std::size_t patternAt = 0;
            const std::string match = maker.matchOf(rule, &separators, &patternAt);
            const std::string miss = maker.nearMiss(rule, match, separators, patternAt);
            for (const std::string &url : {match, miss}) {
                if (url.empty() || !printable(url) || url.find('\t') != std::string::npos)
                    continue;
                std::string type = maker.typeFor(rule);
                const std::string page = type == "document" ? "" : maker.pageFor(rule, url);
                out += url + '\t' + page + '\t' + type + '\n';
            }
            if (out.size() > (1 << 20)) {
                std::cout << out;
                out.clear();
            }
        }
    }
    std::cout << out;
    return 0;
}
