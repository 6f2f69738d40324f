// Answers, for requests read on standard input, what the browser's filter
// engine decides: one line "url<TAB>page<TAB>type" in (an empty page is a
// request of no page), one line "block<TAB>rule" or "allow<TAB>rule" out.
//
//   filter_check [--cache FILE] [--stats] [LIST...]
//
// Without lists it loads EasyList and EasyPrivacy as the browser does.
#include "blocking/filterlists/FilterEngine.h"

#include <cstdio>
#include <iostream>
#include <string>

using namespace filterlists;

int main(int argc, char **argv)
{
    std::vector<std::string> paths;
    std::string cachePath;
    bool stats = false;
    // Arguments other than the known flags are list paths; "--cache" takes the next argument only
    // if one follows.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--cache" && i + 1 < argc) {
            cachePath = argv[++i];
        } else if (arg == "--stats") {
            stats = true;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << "usage: filter_check [--cache FILE] [--stats] [LIST...] < requests\n"
                         "requests: url<TAB>page<TAB>type per line\n";
            return 0;
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.empty())
        paths = defaultListPaths();

    std::vector<std::string> errors;
    const std::vector<ListText> lists = readListFiles(paths, &errors);
    FilterEngine engine;
    // With a cache path the engine loads through loadWithCache on that file. Either way, the
    // report's errors are added to the read errors.
    LoadReport report = cachePath.empty() ? engine.load(lists)
                                          : engine.loadWithCache(lists, QString::fromStdString(cachePath));
    errors.insert(errors.end(), report.errors.begin(), report.errors.end());
    // All errors are printed before the check below, so a run that could read no list still shows
    // why.
    for (const std::string &error : errors)
        std::cerr << "filter_check: " << error << '\n';
    // The tool stops with 2 only when no list at all was read; if some lists are missing, it still
    // runs on the rest.
    if (lists.empty()) {
        std::cerr << "filter_check: no filter list could be read\n";
        return 2;
    }
    if (stats) {
        std::cerr << "network rules: " << report.networkRules << ", hiding rules: " << report.hidingRules
                  << ", skipped: " << engine.skippedTotal() << '\n';
        for (const auto &[name, count] : engine.skippedCounts())
            std::cerr << "  skipped " << name << ": " << count << '\n';
    }

    // Only the C++ streams are used from here on, so they are untied from C stdio.
    std::ios::sync_with_stdio(false);
    std::string line;
    std::string out;
    int lineNumber = 0;
    int status = 0;
    while (std::getline(std::cin, line)) {
        ++lineNumber;
        // This strips the '\r' of CRLF input so that it does not end up in the type name.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // For "a\tb" this gives url "a", page "b" and no type. A line without tabs is all url,
        // with an empty page.
        const std::size_t tab1 = line.find('\t');
        const std::size_t tab2 = tab1 == std::string::npos ? std::string::npos : line.find('\t', tab1 + 1);
        Request request;
        std::string_view view(line);
        request.url = view.substr(0, tab1);
        if (tab1 != std::string::npos)
            request.pageUrl = view.substr(tab1 + 1, tab2 == std::string::npos ? std::string::npos : tab2 - tab1 - 1);
        if (tab2 != std::string::npos) {
            const std::string_view typeName = view.substr(tab2 + 1);
            // An unknown non-empty type is reported, leaves request.type unchanged and sets the
            // exit status to 1, but the line is still answered. An empty type is left unchanged
            // without a message.
            if (auto type = resourceTypeFromName(typeName)) {
                request.type = *type;
            } else if (!typeName.empty()) {
                std::cerr << "filter_check: line " << lineNumber << ": unknown type \"" << typeName
                          << "\", taken as other\n";
                status = 1;
            }
        }
        const Decision decision = engine.decide(request);
        // out is reused from line to line, so its buffer is kept.
        out.assign(decision.blocked ? "block\t" : "allow\t");
        out += decision.rule;
        out += '\n';
        std::cout << out;
    }
    std::cout.flush();
    return status;
}
