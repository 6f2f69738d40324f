#pragma once

// The rule engine for standard filter lists (EasyList / EasyPrivacy syntax):
// network rules decide whether a request is blocked, element-hiding rules give
// the style sheet injected into a page. Plain C++ and QtCore only, so the
// request filter, the block-list tool and the benchmarks share it.

#include "pagerules/ResourceType.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace filterlists {

using ::ResourceType;
using ::kResourceTypeCount;

// The type names of the list syntax (script, image, css, xhr, frame, doc, ...).
std::optional<ResourceType> resourceTypeFromName(std::string_view name);

struct Request
{
    std::string_view url;
    std::string_view pageUrl; // empty: a request of no page, taken as first party
    ResourceType type = ResourceType::Other;
    // The tab's page when the request comes from one of its frames (pageUrl
    // then being the frame's address): its $document exception covers the
    // frame's requests too. Empty: pageUrl is the tab's page.
    std::string_view topPageUrl;
};

struct Decision
{
    bool blocked = false;
    // The rule as written in its list: the blocking rule, or the exception that
    // let a blocked request through; empty when no rule matched. It views the
    // engine's rules: valid until the engine is loaded anew or destroyed.
    std::string_view rule;
};

enum class PageException { Document, ElemHide, GenericHide };

struct ListText
{
    std::string name; // shown in error messages
    std::string text;
};

struct LoadReport
{
    // Lists refused as a whole (too large, binary data), one message each; the
    // other lists are loaded all the same.
    std::vector<std::string> errors;
    std::size_t networkRules = 0;
    std::size_t hidingRules = 0;
};

// The element-hiding styles of a page, in the two parts a page's documents
// take: the generic part goes into its frames' documents too.
struct HidingStyles
{
    // The generic sheet (FilterEngine::genericHidingCss(), made once per
    // compilation and shared by all pages) applies whole; false: `generic`
    // holds what of it the page keeps, maybe nothing ($generichide, #@#).
    bool wholeGeneric = true;
    std::string generic;
    std::string own; // the rules of the page's host beyond the generic ones
};

class FilterEngine
{
public:
    FilterEngine();
    ~FilterEngine();
    FilterEngine(FilterEngine &&) noexcept;
    FilterEngine &operator=(FilterEngine &&) noexcept;

    // Replaces the rules by those of the given lists.
    LoadReport load(const std::vector<ListText> &lists);

    // The compiled form of the loaded rules, tied to the texts they came from.
    bool saveCache(const QString &path, QString *error = nullptr) const;
    // Takes the rules from a cache written for exactly these texts; a missing,
    // damaged or stale cache is refused (false, with the reason) and leaves the
    // engine as it was.
    bool loadCache(const QString &path, const std::vector<ListText> &lists,
                   QString *error = nullptr);
    // The browser's way: the cache when it fits the texts, otherwise the texts,
    // after which the cache is written anew.
    LoadReport loadWithCache(const std::vector<ListText> &lists, const QString &cachePath,
                             bool *fromCache = nullptr);

    Decision decide(const Request &request) const;

    // The CSS to inject into a page: selector groups set to display: none.
    std::string hidingCss(std::string_view pageUrl) const;
    // The same in its parts, without a copy of the generic sheet.
    HidingStyles hidingStyles(std::string_view pageUrl) const;

    // The style sheet of the generic rules alone, which hidingCss() begins
    // with for every page whose exceptions leave it whole.
    const std::string &genericHidingCss() const;

    // The exception rule ($document, $elemhide, $generichide) that applies to a
    // page, if any; it views the engine's rules, as Decision::rule does.
    std::optional<std::string_view> pageException(std::string_view pageUrl, PageException kind) const;

    // Rules left out, by the option or syntax that made them unsupported
    // ("csp", "procedural", "regex-too-large", ...; options this engine has
    // never heard of are "unknown-option"), and by the bounds that keep a
    // list's cost limited ("untokenised-limit", "hiding-limit", ...).
    const std::map<std::string, std::size_t> &skippedCounts() const;
    std::size_t skippedTotal() const;
    // Of those, the rules left out only to keep every decision and every
    // page's styles within their bounds (the "...-limit" counts).
    std::size_t boundedTotal() const;

    static std::uint64_t checksumOf(const std::vector<ListText> &lists);

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

// The lists the browser loads by default: EasyList and EasyPrivacy as Debian
// ships them with uBlock Origin.
std::vector<std::string> defaultListPaths();
// Reads list files; a file that cannot be read is named in `errors`.
std::vector<ListText> readListFiles(const std::vector<std::string> &paths,
                                    std::vector<std::string> *errors);

} // namespace filterlists
