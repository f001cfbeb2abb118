#include "htmlbrowser.h"

#include <QFile>

HtmlBrowser::HtmlBrowser(QWidget *parent)
    : QTextBrowser(parent)
{
}

QVariant HtmlBrowser::loadResource(int type, const QUrl &name)
{
    Q_UNUSED(type)
    QString path = name.toString().remove(QStringLiteral("qrc"));
    // The pages link the application's style sheet; ours stands in for it.
    if (path.contains(QLatin1String("quillon.css")))
        path = QStringLiteral(":/doc/quillon.css");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QVariant();
    return file.readAll();
}
