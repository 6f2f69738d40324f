/*
 * Two pure helpers for updates. judgeUpdateAnswer turns the answer to the version-file request
 * into a verdict with the text to show, and parseAptPolicy pulls the installed and candidate
 * versions out of apt's policy output.
 */
#include "dialogs/UpdateCheck.h"

#include <QRegularExpression>

UpdateVerdict judgeUpdateAnswer(const WaitedHttpAnswer &answer, const QString &builtIn)
{
    using Kind = UpdateVerdict::Kind;
    // No answer, or a 200 whose body did not fully arrive, counts as unreachable; any other status
    // gives no message.
    if (!answer.answered || (answer.status == 200 && !answer.complete))
        return {Kind::Unreachable,
                QStringLiteral("Unable to locate update file.\r\n\r\nDownload File From Tarvolo's Web Page")};
    if (answer.status != 200)
        return {Kind::Silent, QString()};
    const QString version = QString::fromUtf8(answer.body);
    if (version == builtIn)
        return {Kind::UpToDate, QStringLiteral("Tarvolo Kestrix v%1 is up to date.").arg(builtIn)};
    return {Kind::Offer, QStringLiteral("There is a new update v") + version
                             + QStringLiteral(" available!\r\n\r\nDo you wish to update Tarvolo Kestrix now?")};
}

PackagePolicy parseAptPolicy(const QString &output)
{
    PackagePolicy policy;
    // Lines may start with spaces, and the first "Installed:" and first "Candidate:" line win. "
    // Installed: 1.2\n  Candidate: 1.3" gives 1.2 and 1.3, and lines for later packages are
    // ignored.
    static const QRegularExpression line(QStringLiteral("^\\s*(Installed|Candidate):\\s*(\\S+)"),
                                         QRegularExpression::MultilineOption);
    auto matches = line.globalMatch(output);
    while (matches.hasNext()) {
        const auto match = matches.next();
        QString &field = match.captured(1) == QLatin1String("Installed") ? policy.installed : policy.candidate;
        if (field.isEmpty())
            field = match.captured(2);
    }
    return policy;
}
