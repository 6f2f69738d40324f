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
    // Bounds of what a page is given, whatever the lists hold: the generic
    // sheet goes into every document, and the rules of one host into every
    // page of it.
    static constexpr std::size_t kMaxGenericCssBytes = 1u << 20;
    static constexpr std::size_t kMaxRestrictedRules = 2000;
    static constexpr std::size_t kMaxPageSelectors = 4000;

    // Applies the exceptions that hold everywhere and prebuilds the style
    // sheet of the generic rules; call after the last add(). Returns how many
    // rules the bounds above left out.
    std::size_t finish();

    // The styles of a page host; `withGeneric` false under $generichide.
    struct PageStyles
    {
        // The page keeps every generic rule: genericCss() applies as it is.
        bool wholeGeneric = true;
        std::string generic; // otherwise: the generic rules it keeps
        std::string own;     // the rules of its host beyond the generic ones
    };
    PageStyles styles(std::string_view host, bool withGeneric) const;

    // The generic sheet, which a page keeps whole unless its exceptions touch it.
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
