#pragma once

#include <QTextBrowser>

// A text browser for the plug-in's own help pages: pages, pictures and style
// sheets are read straight from the compiled-in resources, whether a page
// names them as "qrc:/…" addresses or relative to itself, and every page
// that links a "quillon.css" gets the plug-in's style sheet.
class HtmlBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    explicit HtmlBrowser(QWidget *parent = nullptr);

    // The bytes of what name points to ("qrc" taken out, which turns a qrc
    // address into a resource path); an invalid value when it cannot be
    // read, so the page shows without it.
    QVariant loadResource(int type, const QUrl &name) override;
};
