#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

namespace filterlists {

struct StringHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

// The registrable domain of a host ("news.bbc.co.uk" -> "bbc.co.uk"), which
// tells first-party requests from third-party ones. The rules come from
// Debian's public suffix list; without it, the last two labels, or three
// after a well-known second-level suffix such as co.uk.
class PublicSuffixList
{
public:
    static const PublicSuffixList &instance();

    explicit PublicSuffixList(std::string_view datText);
    PublicSuffixList(); // the fallback rules only

    bool hasFullList() const { return full_; }
    std::string_view publicSuffix(std::string_view host) const;
    std::string_view registrableDomain(std::string_view host) const;

private:
    std::unordered_set<std::string, StringHash, std::equal_to<>> rules_;
    std::unordered_set<std::string, StringHash, std::equal_to<>> wildcards_;
    std::unordered_set<std::string, StringHash, std::equal_to<>> exceptions_;
    bool full_ = false;
};

bool isIpAddress(std::string_view host);

} // namespace filterlists
