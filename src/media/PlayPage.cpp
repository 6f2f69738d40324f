#include "media/PlayPage.h"

#include "pagerules/MakerSite.h"

void addHeader(QString &pageHTML)
{
    const QString background = MakerSite::playPageBackground();
    pageHTML += QStringLiteral(
        "<!DOCTYPE html><html><head><meta charset=\"UTF-8\"><meta name=\"viewport\" "
        "content=\"width=device-width, initial-scale=1.0\"><title>Play Media Content</title>"
        "<link rel=\"preload\" href=\"");
    pageHTML += background;
    pageHTML += QStringLiteral(
        "\" as=\"image\" type=\"image/jpeg\"><style>html{background-color:black;height:100%;"
        "width:100%;background-image:url(\"");
    pageHTML += background;
    pageHTML += QStringLiteral(
        "\");background-repeat:no-repeat;background-size:cover;background-position:center;}"
        "</style></head>");
}

void addBody(QString &pageHTML, const QStringList &vPlayList)
{
    pageHTML += QStringLiteral(
        "<body style=\"background: transparent\"><div align=\"center\" class=\"custom-select\" "
        "style=\"width: 100%; background: transparent; height: 150px\";><select "
        "name=\"ddCounter\" id=\"dropDown\" style=\"position: relative; border-radius: 10px; "
        "background-color: gray; font: bold 26px Arial, Helvetica; width: 65%; top: 55px;\" "
        "onchange=\"setNewVideo(this.value);\">");
    for (const QString &entry : vPlayList)
        pageHTML += QStringLiteral("<option id=\"select-content\">") + entry.toHtmlEscaped()
                    + QStringLiteral("</option>");
    pageHTML += QStringLiteral("</select></div>");
    for (qsizetype k = 1; k <= vPlayList.size(); ++k) {
        const QString number = QString::number(k);
        pageHTML += QStringLiteral("<input type=\"text\" name=\"edt") + number
                    + QStringLiteral("\" id=\"edt") + number + QStringLiteral("\" value=\"")
                    + vPlayList.at(k - 1).toHtmlEscaped()
                    + QStringLiteral("\" style=\"display: none;\">");
    }
    pageHTML += QStringLiteral("<input type=\"text\" name=\"counter\" id=\"edtCount\" value=\"")
                + QString::number(vPlayList.size())
                + QStringLiteral("\" style=\"display: none;\">");
    // The video tag is left without its closing bracket and the poster follows
    // onended without a space: the engine reads it as intended.
    pageHTML += QStringLiteral(
        "<div id=\"videoPanel\" align=\"center\" style=\"height: 100% !important; background: "
        "transparent\"> <video id=\"myVideo\" src=\"\" controls width=45% autoplay=true "
        "onended=\"run();\"poster=\"");
    pageHTML += MakerSite::playPagePoster();
    pageHTML += QStringLiteral("\"</div>");
}

void addScript(QString &pageHTML)
{
    pageHTML += QStringLiteral(
        "<script type=\"text/javascript\" charset=\"utf-8\">var videoSource = new Array();var "
        "count = edtCount.value;var temp;for (var I = 0; I < count; I++) {temp = I + 1;"
        "videoSource[I] = eval(\"edt\" + temp).value;}");
    pageHTML += QStringLiteral("var j = 0;var videoCount = videoSource.length;");
    pageHTML += QStringLiteral(
        "function videoPlay(videoNum) {document.getElementById(\"dropDown\").value = "
        "videoSource[videoNum];var vidStr = videoSource[videoNum];vidStr = "
        "vidStr.replace(/ /g,\"%20\");document.getElementById(\"myVideo\").setAttribute(\"src\", "
        "vidStr);document.getElementById(\"myVideo\").load();document.getElementById("
        "\"myVideo\").play();}");
    pageHTML += QStringLiteral("videoPlay(0);");
    pageHTML += QStringLiteral(
        "function run() {j++;if (j == (videoCount)) {videoPlay(j);} else {videoPlay(j);}}");
    pageHTML += QStringLiteral(
        "function setNewVideo(videoPath) {j = "
        "document.getElementById(\"dropDown\").selectedIndex;videoPath = "
        "videoPath.replace(/ /g,\"%20\");");
    pageHTML += QStringLiteral(
        "if (videoPath.indexOf(\"http\") == -1) "
        "{document.getElementById(\"myVideo\").setAttribute(\"src\", videoPath);}else "
        "{document.getElementById(\"myVideo\").setAttribute(\"src\", "
        "videoPath);}document.getElementById(\"myVideo\").load();document.getElementById("
        "\"myVideo\").play();}");
}

void addFooter(QString &pageHTML)
{
    pageHTML += QStringLiteral("</script></body></html>");
}

QString playPageText(const QStringList &vPlayList)
{
    QString pageHTML;
    addHeader(pageHTML);
    addBody(pageHTML, vPlayList);
    addScript(pageHTML);
    addFooter(pageHTML);
    return pageHTML;
}
