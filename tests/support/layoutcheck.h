#pragma once

// What a page's layout cuts, as the user sees it on screen: visible
// controls below their minimum size hint (or lower than their text needs at
// the width they got), labels, check boxes, radio buttons, buttons and tabs
// narrower than their text, tabs reaching past their tab bar, widgets that
// reach out of their parent where no scroll bar can bring them into view,
// views whose content is larger than they are while their scroll bar is
// off, and forms scrolled sideways inside the page (the main window's scroll
// bar is the one to reach what does not fit). layoutFaultsOfEveryTab() looks at
// every tab of every tab widget and every page of every tool box on the page
// in turn, nested ones included.

#include "tabbar.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QtMath>
#include <QToolBox>
#include <QToolButton>

namespace layoutcheck {

inline QString describe(const QWidget *widget, const QString &text = QString())
{
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += QLatin1Char(' ') + widget->objectName();
    // The first line of the text is enough to find the widget.
    QString shown = text.section(QRegularExpression(QStringLiteral("[\r\n]")), 0, 0);
    if (shown.size() > 40 || shown.size() < text.size())
        shown = shown.left(40) + QStringLiteral("...");
    if (!shown.isEmpty())
        name += QStringLiteral(" \"%1\"").arg(shown);
    return name;
}

inline QString withoutMnemonic(QString text)
{
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The widest line of a text in a font.
inline int textWidth(const QFontMetrics &metrics, const QString &text)
{
    int width = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        width = qMax(width, metrics.horizontalAdvance(line));
    return width;
}

// The width a widget's text needs, with what the widget draws beside it;
// -1 for widgets without such a text. `text` gets the text.
inline int neededTextWidth(const QWidget *widget, QString *text)
{
    const QFontMetrics metrics(widget->font());
    QStyle *style = widget->style();
    if (auto *label = qobject_cast<const QLabel *>(widget)) {
        if (label->wordWrap() || label->text().isEmpty())
            return -1;
        // A label with a buddy shows its mnemonic underlined.
        *text = label->buddy() ? withoutMnemonic(label->text()) : label->text();
        int width = 0;
        if (Qt::mightBeRichText(label->text()) && label->textFormat() != Qt::PlainText) {
            QTextDocument document;
            document.setDefaultFont(label->font());
            document.setDocumentMargin(0);
            document.setHtml(label->text());
            width = qCeil(document.idealWidth());
        } else {
            width = textWidth(metrics, *text);
        }
        if (label->indent() > 0)
            width += label->indent();
        return width + (label->width() - label->contentsRect().width());
    }
    if (auto *radio = qobject_cast<const QRadioButton *>(widget)) {
        *text = withoutMnemonic(radio->text());
        return style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, widget)
               + style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, widget)
               + textWidth(metrics, *text);
    }
    if (auto *check = qobject_cast<const QCheckBox *>(widget)) {
        *text = withoutMnemonic(check->text());
        if (text->isEmpty())
            return -1;
        return style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget)
               + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, widget)
               + textWidth(metrics, *text);
    }
    if (auto *button = qobject_cast<const QPushButton *>(widget)) {
        *text = withoutMnemonic(button->text());
        return text->isEmpty() ? -1 : textWidth(metrics, *text);
    }
    if (auto *button = qobject_cast<const QToolButton *>(widget)) {
        if (button->toolButtonStyle() == Qt::ToolButtonIconOnly
            || (button->toolButtonStyle() != Qt::ToolButtonTextOnly && button->text().isEmpty()))
            return -1;
        *text = withoutMnemonic(button->text());
        return text->isEmpty() ? -1 : textWidth(metrics, *text);
    }
    return -1;
}

// Access to what a tab bar draws: its tab options (with the text as the bar
// elides it) and the size each tab asks for.
struct TabBarAccess : QTabBar
{
    using QTabBar::initStyleOption;
    using QTabBar::tabSizeHint;
};

// Where a tab is drawn: our TabBar places its tabs itself.
inline QRect drawnTabRect(const QTabBar *bar, int index)
{
    if (bar->inherits("TabBar"))
        return static_cast<const TabBar *>(bar)->tabRect(index);
    return bar->tabRect(index);
}

inline bool showsScrollButtons(const QTabBar *bar)
{
    for (const QToolButton *button : bar->findChildren<QToolButton *>()) {
        if (button->isVisibleTo(bar))
            return true;
    }
    return false;
}

inline void tabFaults(const QTabBar *bar, QStringList &faults)
{
    void (QTabBar::*initOption)(QStyleOptionTab *, int) const = &TabBarAccess::initStyleOption;
    QSize (QTabBar::*sizeHint)(int) const = &TabBarAccess::tabSizeHint;
    const bool scrolls = !bar->inherits("TabBar") && showsScrollButtons(bar);
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i))
            continue;
        QStyleOptionTab option;
        (bar->*initOption)(&option, i);
        const QString text = bar->tabText(i);
        const QRect drawn = drawnTabRect(bar, i);
        const int wanted = (bar->*sizeHint)(i).width();
        if (option.text != text || bar->tabRect(i).width() < wanted || drawn.width() < wanted) {
            faults << QStringLiteral("%1: tab \"%2\" shown as \"%3\", %4 of %5 pixels")
                          .arg(describe(bar), text, option.text)
                          .arg(qMin(drawn.width(), bar->tabRect(i).width()))
                          .arg(wanted);
        } else if (!scrolls && (drawn.right() >= bar->width() || drawn.left() < 0)) {
            faults << QStringLiteral("%1: tab \"%2\" reaches past its bar, pixels %3 to %4 of %5")
                          .arg(describe(bar), text)
                          .arg(drawn.left())
                          .arg(drawn.right())
                          .arg(bar->width());
        }
    }
}

// A parent whose children may be larger than it: the viewport of a scroll
// area whose scroll bars reach them.
inline bool scrollsChildren(const QWidget *parent, const QRect &child)
{
    auto *area = parent->parentWidget() ? qobject_cast<QAbstractScrollArea *>(parent->parentWidget()) : nullptr;
    if (!area || area->viewport() != parent)
        return false;
    const bool wider = child.left() < 0 || child.right() >= parent->width();
    const bool taller = child.top() < 0 || child.bottom() >= parent->height();
    return (!wider || area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
           && (!taller || area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff);
}

// Widgets that Qt's own widgets make inside themselves (the line edit of a
// spin box or combo box, the scroll buttons of a tab bar, the headers and
// scroll bars of a view) are laid out by their owners; what a scroll area
// shows in its viewport is not.
inline bool isPartOfQtWidget(const QWidget *widget, const QWidget *page)
{
    const QWidget *child = widget;
    for (const QWidget *w = widget->parentWidget(); w && w != page; child = w, w = w->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QComboBox *>(w)
            || qobject_cast<const QTabBar *>(w))
            return true;
        auto *area = qobject_cast<const QAbstractScrollArea *>(w);
        if (area && child != area->viewport())
            return true;
    }
    return false;
}

// A scroll area that holds all a window shows, in a window as wide as the
// screen it is on: a screen too small for the content, which the area
// scrolls for.
inline bool scrollsForTheScreen(const QScrollArea *area)
{
    const QWidget *window = area->window();
    const QLayout *layout = window->layout();
    return area->parentWidget() == window && layout && layout->count() == 1
           && window->frameGeometry().width() >= window->screen()->availableGeometry().width();
}

// A scroll area can be smaller than its contents: that is what it scrolls
// for. So can a widget that only wraps one.
inline bool scrolls(const QWidget *widget)
{
    if (qobject_cast<const QAbstractScrollArea *>(widget))
        return true;
    const QLayout *layout = widget->layout();
    return layout && layout->count() == 1 && layout->itemAt(0)->widget()
           && qobject_cast<const QAbstractScrollArea *>(layout->itemAt(0)->widget());
}

} // namespace layoutcheck

// The faults of the page as it stands now (only visible widgets count).
inline QStringList layoutFaults(const QWidget *page)
{
    using namespace layoutcheck;
    QStringList faults;
    QList<QWidget *> widgets = page->findChildren<QWidget *>();
    widgets.prepend(const_cast<QWidget *>(page));
    for (QWidget *widget : qAsConst(widgets)) {
        if (!widget->isVisible() || widget->isWindow() || isPartOfQtWidget(widget, page))
            continue;
        const QSize size = widget->size();
        const QSizePolicy policy = widget->sizePolicy();
        const QSize hint = widget->minimumSizeHint();
        QString text;
        const int textNeeds = neededTextWidth(widget, &text);
        if (hint.isValid() && !scrolls(widget)) {
            const int width = policy.horizontalPolicy() == QSizePolicy::Ignored ? 0 : hint.width();
            int height = policy.verticalPolicy() == QSizePolicy::Ignored ? 0 : hint.height();
            // A wrapped text needs the height it takes at the width it got;
            // a box that holds one asks for its preferred height then, and
            // its parts are checked themselves.
            if (widget->hasHeightForWidth())
                height = qobject_cast<QLabel *>(widget) ? widget->heightForWidth(size.width()) : 0;
            if (size.width() < width || size.height() < height) {
                faults << QStringLiteral("%1: %2 x %3 pixels, below its minimum %4 x %5")
                              .arg(describe(widget, text))
                              .arg(size.width())
                              .arg(size.height())
                              .arg(width)
                              .arg(height);
                continue;
            }
        }
        if (textNeeds > size.width()) {
            faults << QStringLiteral("%1: %2 pixels wide, its text needs %3")
                          .arg(describe(widget, text))
                          .arg(size.width())
                          .arg(textNeeds);
            continue;
        }
        if (auto *bar = qobject_cast<QTabBar *>(widget))
            tabFaults(bar, faults);
        // A scroll area whose scroll bar is switched off cuts what it
        // cannot show.
        if (auto *scrolled = qobject_cast<QAbstractScrollArea *>(widget)) {
            const struct {
                Qt::ScrollBarPolicy policy;
                const QScrollBar *bar;
                const char *side;
            } bars[] = {{scrolled->horizontalScrollBarPolicy(), scrolled->horizontalScrollBar(), "wide"},
                        {scrolled->verticalScrollBarPolicy(), scrolled->verticalScrollBar(), "tall"}};
            for (const auto &bar : bars) {
                if (bar.policy == Qt::ScrollBarAlwaysOff && bar.bar->maximum() > 0) {
                    faults << QStringLiteral("%1: its content is %2 pixels too %3, and it has no scroll bar")
                                  .arg(describe(widget))
                                  .arg(bar.bar->maximum())
                                  .arg(QLatin1String(bar.side));
                }
            }
        }
        // A form in a scroll area of the page (a tool box page) is not
        // pushed sideways: the page itself gets the room, and the main
        // window's scroll bar reaches it. Only a window that already takes
        // the screen's whole width scrolls all it shows sideways.
        auto *area = qobject_cast<QScrollArea *>(widget);
        if (area && area->widget() && area->widget()->isVisible() && area->horizontalScrollBar()->maximum() > 0
            && !scrollsForTheScreen(area)) {
            faults << QStringLiteral("%1: shows %2 of the %3 pixels wide %4")
                          .arg(describe(widget))
                          .arg(area->viewport()->width())
                          .arg(area->widget()->width())
                          .arg(describe(area->widget()));
        }
        QWidget *parent = widget->parentWidget();
        if (widget != page && parent && !parent->rect().contains(widget->geometry())
            && !scrollsChildren(parent, widget->geometry())) {
            const QRect g = widget->geometry();
            faults << QStringLiteral("%1: cut by its parent %2, at %3,%4 size %5 x %6 in %7 x %8")
                          .arg(describe(widget, text), describe(parent))
                          .arg(g.x())
                          .arg(g.y())
                          .arg(g.width())
                          .arg(g.height())
                          .arg(parent->width())
                          .arg(parent->height());
        }
    }
    return faults;
}

namespace layoutcheck {

// Lets posted layout requests and resizes take effect.
inline void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

inline bool isTabContainer(const QWidget *widget)
{
    return qobject_cast<const QTabWidget *>(widget) || qobject_cast<const QToolBox *>(widget);
}

// The tab widgets and tool boxes of a part of the page that no other tab
// widget or tool box below it holds.
inline QList<QWidget *> outerContainers(QWidget *root)
{
    QList<QWidget *> containers;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (!isTabContainer(widget) || !widget->isVisible())
            continue;
        bool nested = false;
        for (QWidget *w = widget->parentWidget(); w && w != root; w = w->parentWidget())
            nested = nested || isTabContainer(w);
        if (!nested)
            containers << widget;
    }
    return containers;
}

// Adds the faults not seen yet, led by where they were seen first.
inline void addFaults(const QStringList &found, const QString &where, QStringList &seen, QStringList &faults)
{
    for (const QString &fault : found) {
        if (seen.contains(fault))
            continue;
        seen << fault;
        faults << (where.isEmpty() ? fault : where + QStringLiteral(": ") + fault);
    }
}

inline void visitTabs(QWidget *root, QWidget *page, const QString &where, QStringList &seen, QStringList &faults)
{
    for (QWidget *container : outerContainers(root)) {
        auto *tabs = qobject_cast<QTabWidget *>(container);
        auto *box = qobject_cast<QToolBox *>(container);
        const int count = tabs ? tabs->count() : box->count();
        const int original = tabs ? tabs->currentIndex() : box->currentIndex();
        for (int i = 0; i < count; ++i) {
            if (tabs)
                tabs->setCurrentIndex(i);
            else
                box->setCurrentIndex(i);
            settle();
            const QString text = tabs ? tabs->tabText(i) : box->itemText(i);
            const QString here = where.isEmpty() ? text : where + QStringLiteral(" / ") + text;
            if (i != original)
                addFaults(layoutFaults(page), here, seen, faults);
            visitTabs(tabs ? tabs->widget(i) : box->widget(i), page, here, seen, faults);
        }
        if (tabs)
            tabs->setCurrentIndex(original);
        else
            box->setCurrentIndex(original);
        settle();
    }
}

} // namespace layoutcheck

// The faults of the page with each of its tabs and tool-box pages shown in
// turn, each led by the tabs shown ("Settings / General: ...").
inline QStringList layoutFaultsOfEveryTab(QWidget *page)
{
    // A window just shown on an X server is laid out once the server has
    // mapped it: a busy machine can take longer than the posted events.
    QStringList seen;
    QStringList faults;
    if (page->isWindow() && page->isVisible() && !QTest::qWaitForWindowExposed(page))
        faults << QStringLiteral("the window was not exposed within 5 s: its layout may not be final");
    layoutcheck::settle();
    layoutcheck::addFaults(layoutFaults(page), QString(), seen, faults);
    layoutcheck::visitTabs(page, page, QString(), seen, faults);
    return faults;
}

// The message of a failed check: the faults go to the test log one a line
// (a test message is cut short), the message counts them.
inline QByteArray faultReport(const QStringList &faults)
{
    for (const QString &fault : faults)
        qWarning("%s", qPrintable(fault));
    return QByteArray::number(faults.size()) + " layout faults, listed above";
}

namespace layoutcheck {

// Whether windows open on a screen as users have one. The offscreen
// plug-in's screen is 800 x 600, smaller than the main window the shell
// opens: there the fit is left to the runs under Xvfb.
inline bool onUsersScreen()
{
    return QGuiApplication::platformName() != QLatin1String("offscreen");
}

} // namespace layoutcheck

// Whether a window can be used on the screen it opens on: the window (with
// its frame) within the screen's available area, its minimum size no larger
// than that area, and every button it shows on the screen, unless a scroll
// area of the window can bring it there. On the offscreen platform the
// screen is whatever it reports; layout tests that mean a user's screen run
// under Xvfb at the laptop sizes as well (tests/support/run-under-xvfb).
inline QStringList screenFitFaults(const QWidget *window)
{
    using namespace layoutcheck;
    QStringList faults;
    const QRect available = window->screen()->availableGeometry();
    const QString screen = QStringLiteral("%1 x %2").arg(available.width()).arg(available.height());
    const QRect frame = window->frameGeometry();
    if (!available.contains(frame)) {
        faults << QStringLiteral("%1: at %2,%3 size %4 x %5, beyond the screen's available %6")
                      .arg(describe(window))
                      .arg(frame.x())
                      .arg(frame.y())
                      .arg(frame.width())
                      .arg(frame.height())
                      .arg(screen);
    }
    const QSize minimum = window->minimumSize().expandedTo(
        window->layout() && window->layout()->sizeConstraint() != QLayout::SetNoConstraint
            ? window->minimumSizeHint()
            : QSize());
    if (minimum.width() > available.width() || minimum.height() > available.height()) {
        faults << QStringLiteral("%1: its minimum size %2 x %3 is larger than the screen's available %4")
                      .arg(describe(window))
                      .arg(minimum.width())
                      .arg(minimum.height())
                      .arg(screen);
    }
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (!button->isVisible() || button->window() != window)
            continue;
        bool scrolled = false;
        for (const QWidget *w = button->parentWidget(); w && w != window && !scrolled; w = w->parentWidget()) {
            auto *area = w->parentWidget() ? qobject_cast<const QAbstractScrollArea *>(w->parentWidget()) : nullptr;
            scrolled = area && area->viewport() == w;
        }
        const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
        if (!scrolled && !available.contains(onScreen)) {
            faults << QStringLiteral("%1: at %2,%3 on the screen, outside its available %4")
                          .arg(describe(button, button->text()))
                          .arg(onScreen.x())
                          .arg(onScreen.y())
                          .arg(screen);
        }
    }
    return faults;
}
