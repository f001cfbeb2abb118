/*
 * Puts a QLineEdit for the 16-bit part between two preview labels showing the selected base, with
 * a list of bases that drops down below the Base button. Every text change and every base change
 * runs checkUUID, which sets m_valid, colours the field and emits validUUID. The drop-down list is
 * a child of the parent widget and is tracked by m_popup. It closes when the button is toggled,
 * when a base is clicked or when the focus moves elsewhere. On revision B the button is disabled
 * and the base stays fixed to the first entry.
 */
#include "uuidlineedit.h"

#include "attributeserver.h"
#include "baseuuid.h"
#include "baseuuidmodel.h"
#include "baseuuids.h"
#include "characteristics.h"
#include "qenb7globals.h"
#include "services.h"
#include "ui_uuidlineedit.h"
#include "uuiduniqueness.h"
#include "uuidvalidator.h"
#include "uuidvireo.h"

#include <QApplication>
#include <QListView>

namespace {

// Revision B knows only the Bluetooth base.
bool isRevisionB()
{
    return AttributeServer::instance()->chipRevision() <= 1;
}

} // namespace

UUIDLineEdit::UUIDLineEdit(QWidget *parent)
    : QWidget(parent)
    , m_form(new Ui::UuidLineEdit)
    , m_selectedBase(BaseUUIDs::instance()->list().first())
{
    m_form->setupUi(this);
    // checkUUID is connected before textChanged is forwarded, so isValid already matches the new
    // text when the owner hears textChanged.
    connect(m_form->uuidLineEdit, &QLineEdit::textChanged, this, &UUIDLineEdit::checkUUID);
    connect(m_form->uuidLineEdit, &QLineEdit::textChanged, this, &UUIDLineEdit::textChanged);
    connect(m_form->basepushButton, &QPushButton::toggled, this, &UUIDLineEdit::showComboBox);
    m_form->uuidLineEdit->setValidator(new UUIDValidator(this));
    // Run by hand once, because no textChanged has fired yet: the initial text is coloured and
    // validUUID is sent before any typing.
    checkUUID(m_form->uuidLineEdit->text());

    if (isRevisionB()) {
        m_form->basepushButton->setEnabled(false);
        // Pins the base to the first entry and fills the previews.
        updateBasePreview(0);
        m_form->basepushButton->setToolTip(tr("In order to specify a vendor specific base, you have to select a "
                                              "device that supports it. QenB7_Cx and above."));
    } else {
        m_form->basepushButton->setEnabled(true);
        // The list can open only while the button is enabled, so focus is watched, to close the
        // list, only in that case.
        connect(qApp, &QApplication::focusChanged, this, &UUIDLineEdit::changedFocus);
    }
}

UUIDLineEdit::~UUIDLineEdit()
{
    // Destroying the focused line edit below moves the focus: the focus
    // handler must not run on an entry that is half gone.
    disconnect(qApp, &QApplication::focusChanged, this, &UUIDLineEdit::changedFocus);
    // The list lives in the parent widget, which may outlive this entry.
    delete m_popup.data();
    delete m_form;
}

QString UUIDLineEdit::text() const
{
    return m_form->uuidLineEdit->text();
}

void UUIDLineEdit::setText(const QString &text)
{
    m_form->uuidLineEdit->setText(text);
}

void UUIDLineEdit::setBaseUUID(BaseUUID *base)
{
    // indexOf gives -1 for a base that is not in the list, and updateBasePreview turns that into
    // index 0.
    updateBasePreview(BaseUUIDs::instance()->list().indexOf(base));
}

void UUIDLineEdit::setCheckUniqueness(bool check)
{
    m_checkUniqueness = check;
    const QString current = text();
    // Clearing first makes setText a real change, so checkUUID runs under the new setting even
    // when the text stays the same. The owner also hears textChanged, once with empty text.
    m_form->uuidLineEdit->clear();
    setText(current);
}

void UUIDLineEdit::setEditedObject(SerializableObject *object)
{
    m_editedObject = object;
    checkUUID(text());
}

void UUIDLineEdit::checkUUID(const QString &text)
{
    QString error;
    // Malformedness wins: only well-formed text is compared with other templates.
    if (!UUIDVireo::isValid(text)) {
        error = tr("Enter a 16 bit UUID as a hexadecimal value, without 0x first");
    } else if (m_checkUniqueness) {
        UUIDVireo uuid(text);
        // The checked UUID carries the selected base, so changing the base changes what is
        // compared.
        uuid.base = m_selectedBase;
        error = checkUuidUniqueness(m_editedObject, uuid, Characteristics::instance(), Services::instance());
    }

    m_valid = error.isEmpty();
    QLineEdit *field = m_form->uuidLineEdit;
    QPalette palette = field->palette();
    // Only the Active colour group is set, so the warning colour shows while the window is active.
    palette.setColor(QPalette::Active, QPalette::Base, m_valid ? QColor(255, 255, 255) : QenB7Globals::warningColor);
    field->setPalette(palette);
    field->setToolTip(error);
    // Emitted on every check, including when validity did not change.
    emit validUUID(m_valid);
}

void UUIDLineEdit::updateBasePreview(int index)
{
    const QList<BaseUUID *> &bases = BaseUUIDs::instance()->list();
    // Revision B, -1 and any out-of-range index all fall back to the first base.
    if (isRevisionB() || index < 0 || index >= bases.size())
        index = 0;
    m_selectedBase = bases.at(index);
    const QString uuidText = m_selectedBase->uuidText();
    // The first four characters of the base text go to the left of the field and everything from
    // the ninth on goes to the right. The typed digits stand in place of characters five to eight.
    m_form->previewLabel->setText(uuidText.mid(8));
    m_form->previewLabel_2->setText(uuidText.left(4));
    for (QWidget *widget : {static_cast<QWidget *>(m_form->previewLabel),
                            static_cast<QWidget *>(m_form->previewLabel_2),
                            static_cast<QWidget *>(m_form->basepushButton)})
        widget->setToolTip(m_selectedBase->name);
    // A new base can make the same digits clash or stop clashing, so the text is checked again.
    checkUUID(text());
}

void UUIDLineEdit::showComboBox(bool show)
{
    if (!show) {
        // Forgotten before it hides: hiding moves the focus, and the focus
        // handler must not see it any more.
        if (QListView *popup = m_popup.data()) {
            m_popup = nullptr;
            popup->hide();
            popup->deleteLater();
        }
        m_form->basepushButton->setChecked(false);
        return;
    }

    QWidget *host = parentWidget();
    // Parented to the parent widget so the list can extend beyond this small entry; with no parent
    // widget it becomes a top-level window.
    m_popup = new QListView(host);
    BaseUUIDModel *model = BaseUUIDModel::instance();
    m_popup->setModel(model);
    const int row = BaseUUIDs::instance()->list().indexOf(m_selectedBase);
    // Marks the current base; a base not found gives row -1, an invalid index, and nothing is
    // selected.
    m_popup->selectionModel()->select(model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    connect(m_popup, &QListView::clicked, this, &UUIDLineEdit::baseComoBoxResult);
    m_popup->raise();

    const int rows = model->rowCount();
    // Example: with 8 bases and rows 16 pixels high, the height is 5*16+10 = 90 and the width gets
    // 25 pixels more for the scroll bar. With 3 bases the height is 3*16+10 = 58 and no width is
    // added.
    const int width = m_popup->sizeHintForColumn(0) + 5 + (rows > 5 ? 25 : 0);
    const int height = qMin(rows, 5) * m_popup->sizeHintForRow(0) + 10;
    m_popup->setMinimumSize(width, height);
    m_popup->setMaximumSize(width, height);

    // Right below the button, right edges aligned.
    QPushButton *button = m_form->basepushButton;
    // Without a host the list is top-level, so global coordinates are used instead.
    const QPoint buttonBottomRight = host ? button->mapTo(host, QPoint(button->width(), button->height()))
                                          : button->mapToGlobal(QPoint(button->width(), button->height()));
    // The x position is the button's right edge less the list's width, which lines up both right
    // edges.
    m_popup->move(buttonBottomRight.x() - width, buttonBottomRight.y());
    m_popup->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_popup->show();
}

void UUIDLineEdit::baseComoBoxResult(const QModelIndex &index)
{
    updateBasePreview(index.row());
    // Unchecking the button emits toggled(false), and showComboBox then closes the list.
    m_form->basepushButton->toggle();
}

void UUIDLineEdit::changedFocus(QWidget *, QWidget *now)
{
    // Closes the list when the focus goes anywhere but the list or one of its direct children,
    // such as its viewport. Once the list is closed m_popup is null, so later focus changes toggle
    // nothing.
    if (m_popup && now != m_popup && (!now || now->parentWidget() != m_popup))
        m_form->basepushButton->toggle();
}
