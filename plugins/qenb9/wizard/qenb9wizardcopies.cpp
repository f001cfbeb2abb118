// The wizard's copies of the main page's editors: found by object name,
// made by a method chosen by the editor's class, and tied to the editor they
// copy in both directions where the class allows.
#include "qenb9wizard.h"

#include <alertnotification.h>
#include <comportselectorcombobox.h>
#include <doublespinbox.h>
#include <editingendwatcher.h>
#include <inputpatterns.h>
#include <optionsselector.h>
#include <outputwidget.h>
#include <resetvalueswidget.h>
#include <spinbox.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace {

// Connects the copy's signal to the source's slot and the source's signal
// to the copy's slot.
template<typename Widget, typename Signal, typename Slot>
void linkBothWays(Widget *copy, Widget *source, Signal signal, Slot slot)
{
    QObject::connect(copy, signal, source, slot);
    QObject::connect(source, signal, copy, slot);
}

// Keeps two serial-port choosers on one port: each takes over the text the
// other shows, a listed port's entry or a typed device path. Linked by text,
// not by index: both list the ports anew on every change of boards, one
// after the other, and an index of one list may stand for another port in
// the other. The port the other one then shows is not sent back. A port the
// user picks in one is the other's choice too; a port one of them selected
// by itself is no choice in the other.
void linkPortChoosers(ComportSelectorComboBox *copy, ComportSelectorComboBox *source)
{
    auto following = std::make_shared<bool>(false);
    const auto follow = [following](ComportSelectorComboBox *from, ComportSelectorComboBox *to) {
        QObject::connect(from, &QComboBox::currentTextChanged, to, [following, to](const QString &text) {
            if (*following)
                return;
            const QScopedValueRollback<bool> guard(*following, true);
            to->setPortText(text);
        });
        QObject::connect(from, &ComportSelectorComboBox::portChosen, to,
                         &ComportSelectorComboBox::setChosenPort);
    };
    follow(copy, source);
    follow(source, copy);
}

// The source as a Widget and a new Widget of the wizard, or nulls when the
// source is of another class.
template<typename Widget>
std::pair<Widget *, Widget *> sourceAndCopy(QWidget *widget, QWidget *wizard)
{
    auto *source = qobject_cast<Widget *>(widget);
    return {source, source ? new Widget(wizard) : nullptr};
}

// A spin box's range, texts, step, value and enabled state.
template<typename Box>
void takeSpinBoxState(Box *copy, const Box *source)
{
    copy->setMaximum(source->maximum());
    copy->setMinimum(source->minimum());
    copy->setSuffix(source->suffix());
    copy->setPrefix(source->prefix());
    copy->setSingleStep(source->singleStep());
    copy->setValue(source->value());
    copy->setEnabled(source->isEnabled());
}

} // namespace

QWidget *QenB9Wizard::cloneWidgetByName(const QString &name)
{
    QWidget *source = parentWidget() ? parentWidget()->findChild<QWidget *>(name) : nullptr;
    if (!source) {
        // Help-text ids, missing captions and spacing rows.
        auto *empty = new QLabel(this);
        empty->setObjectName(name);
        empty->setWordWrap(true);
        return empty;
    }

    const QString methodText = cloneMethods.value(QString::fromLatin1(source->metaObject()->className()),
                                                  QStringLiteral("cloneUnknown(QWidget *)"));
    const QByteArray signature = QMetaObject::normalizedSignature(methodText.toLatin1().constData());
    const QMetaMethod method = metaObject()->method(metaObject()->indexOfMethod(signature.constData()));
    QWidget *copy = nullptr;
    if (method.isValid())
        method.invoke(this, Qt::DirectConnection, Q_RETURN_ARG(QWidget *, copy), Q_ARG(QWidget *, source));

    if (copy && (name == QLatin1String("shortTime") || name == QLatin1String("mediumTime"))) {
        auto *copySpin = qobject_cast<QSpinBox *>(copy);
        auto *sourceSpin = qobject_cast<QSpinBox *>(source);
        if (name == QLatin1String("shortTime")) {
            shortTimeClone = copySpin;
            shortTimeSource = sourceSpin;
        } else {
            mediumTimeClone = copySpin;
            mediumTimeSource = sourceSpin;
        }
        if (copySpin)
            connect(copySpin, QOverload<int>::of(&QSpinBox::valueChanged), this, &QenB9Wizard::recalculateMinMax);
    }

    if (copy)
        copy->setObjectName(name);
    return copy;
}

QList<QWidget *> QenB9Wizard::cloneWidgetsByName(const QStringList &names)
{
    QList<QWidget *> copies;
    for (const QString &name : names)
        copies << cloneWidgetByName(name);
    return copies;
}

QWidget *QenB9Wizard::cloneLineEdit(QWidget *widget)
{
    const auto [source, copy] = sourceAndCopy<QLineEdit>(widget, this);
    if (!copy)
        return nullptr;
    copy->setText(source->text());
    copy->setMaxLength(source->maxLength());
    copy->setValidator(source->validator());
    copy->setEnabled(source->isEnabled());
    copy->setFrame(source->hasFrame());
    copy->setPalette(source->palette());
    linkBothWays(copy, source, &QLineEdit::textEdited, &QLineEdit::setText);
    // The end of editing here ends the editing on the main page, which
    // completes the text or puts the value held back, and stores. Whatever
    // the main page's field keeps when its editing ends (here or there),
    // the copy shows.
    EditingEndWatcher *sourceEnd = EditingEndWatcher::of(source);
    connect(EditingEndWatcher::of(copy), &EditingEndWatcher::ending, sourceEnd, &EditingEndWatcher::endEditing);
    connect(sourceEnd, &EditingEndWatcher::ended, copy, [copy = copy, source = source] {
        if (copy->text() != source->text())
            copy->setText(source->text());
    });
    boundCopies << CopyOf(copy, source);
    return copy;
}

QWidget *QenB9Wizard::cloneLabel(QWidget *widget)
{
    const auto [source, copy] = sourceAndCopy<QLabel>(widget, this);
    if (!copy)
        return nullptr;
    copy->setText(source->text());
    copy->setFont(source->font());
    copy->setEnabled(source->isEnabled());
    // Hidden when the main page hid the label itself, whether or not its
    // tab (or the page) is on screen now.
    copy->setHidden(source->isHidden() && source->testAttribute(Qt::WA_WState_ExplicitShowHide));
    copy->setWordWrap(source->wordWrap());
    const QPixmap picture = source->pixmap(Qt::ReturnByValue);
    if (!picture.isNull())
        copy->setPixmap(picture.copy());
    return copy;
}

QWidget *QenB9Wizard::cloneSpinBox(QWidget *widget)
{
    const auto [source, copy] = sourceAndCopy<SpinBox>(widget, this);
    if (!copy)
        return nullptr;
    takeSpinBoxState<QSpinBox>(copy, source);
    linkBothWays<QSpinBox>(copy, source, QOverload<int>::of(&QSpinBox::valueChanged), &QSpinBox::setValue);
    return copy;
}

QWidget *QenB9Wizard::cloneDoubleSpinBox(QWidget *widget)
{
    const auto [source, copy] = sourceAndCopy<DoubleSpinBox>(widget, this);
    if (!copy)
        return nullptr;
    copy->setDecimals(source->decimals());
    takeSpinBoxState<QDoubleSpinBox>(copy, source);
    linkBothWays<QDoubleSpinBox>(copy, source, QOverload<double>::of(&QDoubleSpinBox::valueChanged),
                                 &QDoubleSpinBox::setValue);
    return copy;
}

QWidget *QenB9Wizard::cloneComboBox(QWidget *widget)
{
    const auto [source, copy] = sourceAndCopy<QComboBox>(widget, this);
    if (!copy)
        return nullptr;
    for (int i = 0; i < source->count(); ++i)
        copy->addItem(source->itemText(i), source->itemData(i, Qt::UserRole));
    copy->setCurrentIndex(source->currentIndex());
    copy->setEnabled(source->isEnabled());
    linkBothWays<QComboBox>(copy, source, QOverload<int>::of(&QComboBox::currentIndexChanged),
                            &QComboBox::setCurrentIndex);
    return copy;
}

QWidget *QenB9Wizard::cloneInputPattern(QWidget *widget)
{
    const auto [source, copy] = sourceAndCopy<InputPatterns>(widget, this);
    if (!copy)
        return nullptr;
    copy->setDataObject(source->dataObject());
    copy->setEnabled(source->isEnabled());
    linkBothWays(copy, source, &InputPatterns::dataChanged, &InputPatterns::reloadData);
    copy->showHelpTexts();
    boundCopies << CopyOf(copy, source);
    return copy;
}

QWidget *QenB9Wizard::cloneOutputWidget(QWidget *widget)
{
    const auto [source, copy] = sourceAndCopy<OutputWidget>(widget, this);
    if (!copy)
        return nullptr;
    copy->setDataObject(source->dataObject(), source->propertyPrefix());
    copy->setEnabled(source->isEnabled());
    copy->setShowOnlyEnable(source->showOnlyEnable());
    linkBothWays(copy, source, &OutputWidget::dataChanged, &OutputWidget::reloadData);
    boundCopies << CopyOf(copy, source);
    return copy;
}

QWidget *QenB9Wizard::cloneAlertNotification(QWidget *widget)
{
    const auto [source, copy] = sourceAndCopy<AlertNotification>(widget, this);
    if (!copy)
        return nullptr;
    copy->setDataObject(source->dataObject());
    copy->setEnabled(source->isEnabled());
    copy->setNotificationNumber(source->notificationNumber());
    copy->setLabelWidgetVisible(false);
    boundCopies << CopyOf(copy, source);
    return copy;
}

QWidget *QenB9Wizard::clonePushButton(QWidget *widget)
{
    const auto [source, copy] = sourceAndCopy<QPushButton>(widget, this);
    if (!copy)
        return nullptr;
    copy->setText(source->text());
    copy->setEnabled(source->isEnabled());
    // A click here is a click on the main page's button.
    connect(copy, &QPushButton::clicked, source, &QPushButton::clicked);
    return copy;
}

QWidget *QenB9Wizard::cloneComportSelectorComboBox(QWidget *widget)
{
    const auto [source, copy] = sourceAndCopy<ComportSelectorComboBox>(widget, this);
    if (!copy)
        return nullptr;
    copy->setCurrentIndex(source->currentIndex());
    copy->setEnabled(source->isEnabled());
    copy->setHighlightRules(source->highlightRules());
    // The port the main page holds, also a typed one, and the user's choice
    // there; the upload and the production tool take the main page's.
    copy->setPortText(source->currentText());
    copy->setChosenPort(source->chosenPort());
    linkPortChoosers(copy, source);
    return copy;
}

QWidget *QenB9Wizard::cloneOptionSelector(QWidget *widget)
{
    const auto [source, copy] = sourceAndCopy<OptionsSelector>(widget, this);
    if (!copy)
        return nullptr;
    const QMap<int, QRadioButton *> options = source->options();
    for (auto it = options.cbegin(); it != options.cend(); ++it)
        copy->addOption(it.value()->text(), it.key());
    copy->setSelectedOption(source->selectedOption());
    linkBothWays(copy, source, &OptionsSelector::optionChanged, &OptionsSelector::setSelectedOption);
    return copy;
}

QWidget *QenB9Wizard::cloneGroupBox(QWidget *widget)
{
    const auto [source, copy] = sourceAndCopy<QGroupBox>(widget, this);
    if (!copy)
        return nullptr;
    copy->setFont(source->font());
    copy->setTitle(source->title());
    auto *layout = new QVBoxLayout(copy);
    for (QObject *child : source->children()) {
        if (!child->isWidgetType())
            continue;
        // A child that cannot be copied is left out.
        if (QWidget *childCopy = cloneWidgetByName(child->objectName()))
            layout->addWidget(childCopy);
    }
    return copy;
}

QWidget *QenB9Wizard::cloneResetValueWidget(QWidget *widget)
{
    const auto [source, copy] = sourceAndCopy<ResetValuesWidget>(widget, this);
    if (!copy)
        return nullptr;
    // Offers high drive only where the main page does (not on the PWM
    // output, whose value never holds it).
    copy->setHighDriveVisible(source->highDriveVisible());
    copy->setCurrentIndex(source->currentIndex());
    linkBothWays(copy, source, &ResetValuesWidget::currentIndexChanged, &ResetValuesWidget::setCurrentIndex);
    return copy;
}

QWidget *QenB9Wizard::cloneUnknown(QWidget *)
{
    return nullptr;
}

void QenB9Wizard::recalculateMinMax()
{
    if (shortTimeClone && shortTimeSource)
        shortTimeClone->setMaximum(shortTimeSource->maximum());
    if (mediumTimeClone && mediumTimeSource)
        mediumTimeClone->setMinimum(mediumTimeSource->minimum());
}

void QenB9Wizard::followSources()
{
    for (const CopyOf &pair : qAsConst(boundCopies)) {
        QWidget *copy = pair.first;
        QWidget *source = pair.second;
        if (!copy || !source)
            continue;
        if (auto *input = qobject_cast<InputPatterns *>(copy)) {
            input->setDataObject(static_cast<InputPatterns *>(source)->dataObject());
        } else if (auto *output = qobject_cast<OutputWidget *>(copy)) {
            const auto *sourceOutput = static_cast<OutputWidget *>(source);
            output->setDataObject(sourceOutput->dataObject(), sourceOutput->propertyPrefix());
        } else if (auto *alert = qobject_cast<AlertNotification *>(copy)) {
            alert->setDataObject(static_cast<AlertNotification *>(source)->dataObject());
        } else if (auto *line = qobject_cast<QLineEdit *>(copy)) {
            line->setText(static_cast<QLineEdit *>(source)->text());
        }
    }
}
