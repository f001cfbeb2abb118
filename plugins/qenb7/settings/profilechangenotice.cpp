/*
 * Connects the value-change signal of each supported control under a tab to one slot, which asks
 * the profile, if one exists, to emit its change notice. Each Hold raises a counter on the notice
 * for as long as it lives, and the slot stays silent while that counter is above zero, so Holds
 * may nest. Controls are collected once, in the constructor; a widget added to the tab later is
 * not watched.
 */
#include "profilechangenotice.h"

#include "attributeserver.h"
#include "servicelistview.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// A line edit that a spin box or a combo box keeps for its text: its owner
// reports the value.
bool isPartOfAnotherControl(const QWidget *control)
{
    // Only the direct parent is checked.
    const QWidget *owner = control->parentWidget();
    return qobject_cast<const QAbstractSpinBox *>(owner) || qobject_cast<const QComboBox *>(owner);
}

} // namespace

ProfileChangeNotice::ProfileChangeNotice(QWidget *tab)
    : QObject(tab)
{
    for (QWidget *control : tab->findChildren<QWidget *>())
        watch(control);
}

void ProfileChangeNotice::watch(QWidget *control)
{
    // Each control gets at most one connection, from the first type in this chain that it matches.
    if (auto *box = qobject_cast<QComboBox *>(control)) {
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &ProfileChangeNotice::changed);
    } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        // Only checkable buttons toggle.
        connect(button, &QAbstractButton::toggled, this, &ProfileChangeNotice::changed);
    } else if (auto *spinBox = qobject_cast<QSpinBox *>(control)) {
        connect(spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &ProfileChangeNotice::changed);
    } else if (auto *doubleBox = qobject_cast<QDoubleSpinBox *>(control)) {
        connect(doubleBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                &ProfileChangeNotice::changed);
    } else if (auto *line = qobject_cast<QLineEdit *>(control)) {
        // Without this skip, typing into a spin box or an editable combo box would report one
        // change through the line edit and another through the owner's own signal.
        if (!isPartOfAnotherControl(line))
            connect(line, &QLineEdit::textChanged, this, &ProfileChangeNotice::changed);
    } else if (auto *services = qobject_cast<ServiceListView *>(control)) {
        connect(services, &ServiceListView::selectionChanged, this, &ProfileChangeNotice::changed);
    }
}

void ProfileChangeNotice::changed()
{
    // Without a profile there is nobody to tell.
    AttributeServer *profile = AttributeServer::existingInstance();
    // A nonzero count of live Holds mutes every change, whichever control it comes from.
    if (m_held == 0 && profile)
        profile->notifyDataChanged();
}

ProfileChangeNotice::Hold::Hold(ProfileChangeNotice *notice)
    : m_notice(notice)
{
    // A null notice makes the Hold do nothing, here and in the destructor alike.
    if (m_notice)
        ++m_notice->m_held;
}

ProfileChangeNotice::Hold::~Hold()
{
    if (m_notice)
        --m_notice->m_held;
}
