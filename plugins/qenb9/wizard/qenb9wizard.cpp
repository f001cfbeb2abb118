#include "qenb9wizard.h"

#include "qenb9helppages.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

QString QenB9Wizard::helpSnippet(const QString &id)
{
    registerQenB9HelpPages();

    // The id goes into the pattern as it is: ids are plain names, and the
    // pages are ours.
    const QRegularExpression pattern(
        QStringLiteral("<(span|div) id=\"%1\">(.*)</(span|div)>").arg(id),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::InvertedGreedinessOption
            | QRegularExpression::DotMatchesEverythingOption);

    const QDir folder(QStringLiteral(":/doc"));
    const QFileInfoList pages = folder.entryInfoList({QStringLiteral("*.html")}, QDir::Files,
                                                     QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &page : pages) {
        QFile file(page.filePath());
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return QStringLiteral("Could not read file");
        const QString text = QTextStream(&file).readAll();
        const QRegularExpressionMatch match = pattern.match(text);
        if (match.hasMatch())
            return match.captured(2).trimmed();
    }
    return QString();
}
