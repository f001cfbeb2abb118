#pragma once

#include <QTextBrowser>

// The page pane of the help window. Pages and the pictures they show come
// from the help resources of the shell and of every plug-in, addressed as
// "module/folder/page"; links to "http" addresses open in the desktop's web
// browser, every other link stays in the pane.
class HelpBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    explicit HelpBrowser(QWidget *parent = nullptr);

    // The bytes of the help address in name (cut at its first "#"), or an
    // invalid QVariant when no deliverable has it. The type is not looked at.
    QVariant loadResource(int type, const QUrl &name) override;

private slots:
    void linkClicked(const QUrl &url);
};
