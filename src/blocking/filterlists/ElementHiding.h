#pragma once

// Element-hiding rules (##, #@#) and the style sheet they give a page.
// Internal to the engine.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace filterlists {

class ByteWriter;
class ByteReader;

class ElementHiding
{
public:
    enum class LineKind { NotHiding, Added, Skipped };
    // Takes a line if it is a cosmetic rule: added, or skipped with the reason
    // (procedural or scriptlet syntax, an unsafe selector).
    LineKind add(std::string_view line, std::string *skipReason);
    // Applies the exceptions that hold everywhere and prebuilds the style
    // sheet of the generic rules; call after the last add().
    void finish();

    // The CSS for a page host; `withGeneric` false under $generichide.
    std::string css(std::string_view host, bool withGeneric) const;

    // The generic sheet that css() begins with unless a page's exceptions touch it.
    const std::string &genericCss() const { return genericCss_; }

    std::size_t ruleCount() const;

    void write(ByteWriter &out) const;
    bool read(ByteReader &in);

    static bool isSafeSelector(std::string_view selector);

private:
    struct Rule
    {
        std::string selector;
        std::vector<std::string> include, exclude;
        std::vector<std::uint64_t> excludeHashes;
    };
    void index();
    static void appendGroups(std::string *css, const std::vector<std::string_view> &selectors);

    std::vector<std::string> generic_;   // ##sel
    std::vector<Rule> restricted_;       // ~a.com##sel: everywhere but there
    std::vector<Rule> specific_;         // a.com##sel
    std::vector<std::string> genericExceptions_;                     // #@#sel
    std::vector<std::pair<std::string, std::string>> domainExceptions_; // a.com#@#sel

    // Built by index():
    std::unordered_multimap<std::uint64_t, std::uint32_t> specificByDomain_;
    std::unordered_multimap<std::uint64_t, std::uint32_t> exceptionsByDomain_;
    std::unordered_set<std::string_view> genericSet_;
    std::string genericCss_;
};

} // namespace filterlists
