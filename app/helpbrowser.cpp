#include "helpbrowser.h"

#include "widgetfactory.h"

#include <QDesktopServices>

HelpBrowser::HelpBrowser(QWidget *parent)
    : QTextBrowser(parent)
{
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HelpBrowser::linkClicked);
}

QVariant HelpBrowser::loadResource(int type, const QUrl &name)
{
    Q_UNUSED(type)
    QString address = name.toString();
    const int anchor = address.indexOf(QLatin1Char('#'));
    if (anchor >= 0)
        address.truncate(anchor);
    // Pages name their pictures, style sheets and other pages by full help
    // address ("programming/images/board.png"); the document resolves such a
    // name against the page's folder first ("programming/doc/programming/
    // images/board.png"). The name as the page wrote it comes first: the
    // resolved one can name something else (here the page
    // "programming/doc/programming", as only three parts count).
    const QString base = document()->baseUrl().toString();
    if (!base.isEmpty() && address.startsWith(base) && address.size() > base.size()) {
        const QVariant written = WidgetFactory::helpResource(address.mid(base.size()));
        if (written.isValid())
            return written;
    }
    return WidgetFactory::helpResource(address);
}

void HelpBrowser::linkClicked(const QUrl &url)
{
    if (url.scheme() == QLatin1String("http")) {
        QDesktopServices::openUrl(url);
        return;
    }
    const QString link = url.toString();
    if (link.startsWith(QLatin1Char('#'))) {
        // Stay on the current page and scroll to the anchor.
        const QString page = source().toString(QUrl::RemoveFragment);
        setSource(QUrl(page + link));
        return;
    }
    // A link that no help module answers leaves the current page as it is.
    if (!loadResource(QTextDocument::HtmlResource, url).isValid())
        return;
    setSource(url);
}
