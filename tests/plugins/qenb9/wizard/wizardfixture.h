#pragma once

// Shared by the tests of the QenB9 wizard: a configuration page as a user
// finds it, with its wizard opened from the page, shown offscreen, and
// walked as a user walks it; and the rows of a wizard page in words, to
// compare with the page table.

#include "mainpagefixture.h"
#include "wizardwalk.h"

#include <contentscrollarea.h>
#include <qenb9wizard.h>

#include <QFormLayout>
#include <QLabel>
#include <QTreeWidget>
#include <QWizard>
#include <QtTest>

#include <memory>

namespace wizardtest {

struct WizardBench
{
    // The board library set up as the plug-in's root sets it up when the
    // program loads it: boards on FTDI cables (the master dongle) listed.
    WizardBench() { ConnectionManager::Instance()->setFTDISupport(true); }

    // The boards plugged in on the way, unplugged once the page is gone.
    wizardwalk::Devices devices;
    std::unique_ptr<QenB9Widget> page = mainpage::newPage();
    QenB9Wizard *wizard = nullptr;

    // Opens the wizard as the page's menu entry does and waits until it is
    // on screen.
    bool open()
    {
        page->startWizard();
        wizard = page->findChild<QenB9Wizard *>();
        return wizard && QTest::qWaitForWindowExposed(wizard);
    }

    QTreeWidget *tree() const { return qobject_cast<QTreeWidget *>(wizard->sideWidget()); }

    // Walks to page id as a user does (wizardwalk.h): the fault of the
    // step that went wrong, else empty.
    QString walkTo(int id) { return wizardwalk::walkTo(wizard, id, devices); }

    // Lets pending paints run.
    void paint()
    {
        wizard->currentPage()->repaint();
        QCoreApplication::processEvents();
    }
};

// A widget in words: "Class:objectName", "-" for none.
inline QString widgetWord(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("-");
    return QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(':') + widget->objectName();
}

inline QWidget *widgetAt(const QFormLayout *layout, int row, QFormLayout::ItemRole role)
{
    QLayoutItem *item = layout->itemAt(row, role);
    return item ? item->widget() : nullptr;
}

// The rows of a form layout in words: "blank" for an empty unnamed label
// across the row, "help" for a help text across the row, a copy across the
// row as its widget word, and a caption beside a field as
// "<caption> = <field>", the caption by its object name or, for a written
// caption, its text in quotes.
inline QStringList rowWords(const QFormLayout *layout)
{
    QStringList words;
    for (int row = 0; row < layout->rowCount(); ++row) {
        if (QWidget *spanning = widgetAt(layout, row, QFormLayout::SpanningRole)) {
            const auto *label = qobject_cast<QLabel *>(spanning);
            if (label && label->objectName().isEmpty())
                words << (label->text().isEmpty() ? QStringLiteral("blank") : QStringLiteral("help"));
            else
                words << widgetWord(spanning);
            continue;
        }
        const QWidget *caption = widgetAt(layout, row, QFormLayout::LabelRole);
        QString captionWord = QStringLiteral("-");
        if (const auto *label = qobject_cast<const QLabel *>(caption))
            captionWord = label->objectName().isEmpty() ? QLatin1Char('"') + label->text() + QLatin1Char('"')
                                                        : label->objectName();
        words << captionWord + QStringLiteral(" = ") + widgetWord(widgetAt(layout, row, QFormLayout::FieldRole));
    }
    return words;
}

// What a wizard page lays out: the content of the scroll area the wizard
// puts it in; any other widget lays out its own.
inline QWidget *contentOf(const QWidget *page)
{
    QLayout *layout = page ? page->layout() : nullptr;
    auto *area = layout && layout->count() == 1 ? qobject_cast<ContentScrollArea *>(layout->itemAt(0)->widget())
                                                : nullptr;
    return area ? area->widget() : const_cast<QWidget *>(page);
}

inline QFormLayout *formOf(const QWidget *page)
{
    const QWidget *content = contentOf(page);
    return content ? qobject_cast<QFormLayout *>(content->layout()) : nullptr;
}

// The copy of a main-page editor on a wizard page.
template<typename Widget>
Widget *copyOn(const QWizard *wizard, int id, const char *name)
{
    const QWizardPage *page = wizard->page(id);
    return page ? page->findChild<Widget *>(QString::fromLatin1(name)) : nullptr;
}

} // namespace wizardtest
