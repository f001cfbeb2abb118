#pragma once

#include <QWizard>

// The step-by-step guide through the QenB9 configuration.
class QenB9Wizard : public QWizard
{
    Q_OBJECT

public:
    // The help text with that id, cut from the plug-in's help pages (every
    // "*.html" of ":/doc", in name order, case ignored): the content of the
    // first <span id="…"> or <div id="…"> that carries the id and nothing
    // else, up to the next closing span or div, trimmed. Empty when no page
    // holds the id; "Could not read file" when a page cannot be read. Reads
    // the pages on every call.
    static QString helpSnippet(const QString &id);
};
