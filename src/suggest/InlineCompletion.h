#pragma once

#include <QString>

#include <optional>

// The rest of an address written after the caret, selected, when the typed
// text begins it: "git" becomes "github.com/" for https://github.com/x.
// The scheme and a "www." may be left out of what is typed. Up to the end of
// the host the completion stops after the host's "/"; typed beyond it, the
// whole address is completed.
struct InlineCompletion
{
    QString text; // the typed text followed by the completed part
    QString url;  // the address Enter then opens
};

// Nothing when `typed` begins no form of the address.
std::optional<InlineCompletion> completeAddress(const QString &typed, const QString &url);

// Whether the box may complete what the user just typed: not while deleting
// (the text is no longer than the typed part it replaced), and never for a
// search (white space in the text) or a search keyword standing alone.
bool mayCompleteInline(const QString &typed, const QString &previousTyped, bool isKeyword);
