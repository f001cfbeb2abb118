#include "qenb9wizard.h"

#include "qenb9helppages.h"

#include <contentscrollarea.h>
#include <screenroom.h>

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QMetaMethod>
#include <QPixmap>
#include <QRegularExpression>
#include <QTextStream>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The window is never smaller, whatever its page, unless its screen is.
const QSize smallestSize(780, 800);

// The scroll area that holds a page's content.
ContentScrollArea *scrollAreaOf(const QWizardPage *page)
{
    QLayout *layout = page ? page->layout() : nullptr;
    QLayoutItem *item = layout && layout->count() == 1 ? layout->itemAt(0) : nullptr;
    return item ? qobject_cast<ContentScrollArea *>(item->widget()) : nullptr;
}

// The wizard's own method with that signature text (normalised first).
QMetaMethod wizardMethod(const QObject *wizard, const QString &signature)
{
    const QByteArray normalised = QMetaObject::normalizedSignature(signature.toLatin1().constData());
    const QMetaObject *meta = wizard->metaObject();
    return meta->method(meta->indexOfMethod(normalised.constData()));
}

} // namespace

QenB9Wizard::QenB9Wizard(QWidget *parent)
    : QWizard(parent, Qt::WindowFlags())
{
    registerQenB9HelpPages();
    buildPageTable();

    setMinimumSize(smallestSize.boundedTo(ScreenRoom::of(this)));

    pageTree = new QTreeWidget(this);
    pageTree->setHeaderLabel(tr("Pages"));
    setSideWidget(pageTree);
    sideWidget()->setMinimumWidth(150);

    setOption(QWizard::IndependentPages, true);
    setWizardStyle(QWizard::ModernStyle);

    cloneMethods = {
        {QStringLiteral("QLineEdit"), QStringLiteral("cloneLineEdit(QWidget *)")},
        {QStringLiteral("QLabel"), QStringLiteral("cloneLabel(QWidget *)")},
        {QStringLiteral("SpinBox"), QStringLiteral("cloneSpinBox(QWidget *)")},
        {QStringLiteral("DoubleSpinBox"), QStringLiteral("cloneDoubleSpinBox(QWidget *)")},
        {QStringLiteral("QComboBox"), QStringLiteral("cloneComboBox(QWidget *)")},
        {QStringLiteral("InputPatterns"), QStringLiteral("cloneInputPattern(QWidget *)")},
        {QStringLiteral("OutputWidget"), QStringLiteral("cloneOutputWidget(QWidget *)")},
        {QStringLiteral("AlertNotification"), QStringLiteral("cloneAlertNotification(QWidget *)")},
        {QStringLiteral("QPushButton"), QStringLiteral("clonePushButton(QWidget *)")},
        {QStringLiteral("ComportSelectorComboBox"), QStringLiteral("cloneComportSelectorComboBox(QWidget *)")},
        {QStringLiteral("OptionsSelector"), QStringLiteral("cloneOptionSelector(QWidget *)")},
        {QStringLiteral("QGroupBox"), QStringLiteral("cloneGroupBox(QWidget *)")},
        {QStringLiteral("ResetValuesWidget"), QStringLiteral("cloneResetValueWidget (QWidget *)")},
    };

    for (auto it = pageDescriptions.cbegin(); it != pageDescriptions.cend(); ++it) {
        const int id = it.key();
        QWizardPage *page = createPage(id);
        // What a page cannot show in the window its screen allows scrolls
        // inside the page.
        if (page)
            ContentScrollArea::wrapLayoutOf(page);
        setPage(id, page);
        auto *entry = new QTreeWidgetItem(0);
        entry->setText(0, it.value().title());
        entry->setData(0, Qt::UserRole, id);
        // The welcome, getting-started and test-mode pages are reached from
        // the welcome page only.
        if (id > 7)
            pageTree->addTopLevelItem(entry);
        else
            delete entry;
    }

    connect(pageTree, &QTreeWidget::itemActivated, this, &QenB9Wizard::changePage);
    connect(pageTree, &QTreeWidget::itemClicked, this, &QenB9Wizard::changePage);
    connect(this, &QWizard::currentIdChanged, this, &QenB9Wizard::idChanged);
    // The window follows what the page shown needs, also as its content
    // or the room beside it (the side tree) changes.
    connect(this, &QWizard::currentIdChanged, this, &QenB9Wizard::fitCurrentPageLater);
    for (int id : pageIds()) {
        if (ContentScrollArea *area = scrollAreaOf(page(id))) {
            area->widget()->installEventFilter(this);
            area->viewport()->installEventFilter(this);
        }
    }

    // Through the wizard, which sets its buttons' texts again at every
    // change of page.
    setButtonText(QWizard::CancelButton, tr("Close"));
}

QenB9Wizard::~QenB9Wizard() = default;

bool QenB9Wizard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize) {
        const ContentScrollArea *area = scrollAreaOf(currentPage());
        if (area && (watched == area->widget() || watched == area->viewport()))
            fitCurrentPageLater();
    }
    return QWizard::eventFilter(watched, event);
}

void QenB9Wizard::showEvent(QShowEvent *event)
{
    // Sized before the dialog centres itself over its parent, within the
    // screen.
    fitCurrentPage();
    QWizard::showEvent(event);
}

void QenB9Wizard::fitCurrentPageLater()
{
    // Once the window's own layout has placed the page.
    QTimer::singleShot(0, this, &QenB9Wizard::fitCurrentPage);
}

void QenB9Wizard::fitCurrentPage()
{
    const ContentScrollArea *area = scrollAreaOf(currentPage());
    if (!area || !isVisible())
        return;
    // What the window holds beside the page (the side tree, the header,
    // the buttons, the margins) stays; the page's content decides the rest,
    // as far as the screen has room.
    const QSize room = ScreenRoom::of(this);
    const QSize needed = size() - area->size() + area->contentMinimumSize();
    setMinimumSize(area->boundedWithScrollBars(smallestSize.expandedTo(needed), room));
    if (width() > room.width() || height() > room.height())
        resize(size().boundedTo(room));
    ScreenRoom::keepWithin(this);
}

QWizardPage *QenB9Wizard::createPage(int id)
{
    const WizardPageDescription description = pageDescriptions.value(id, WizardPageDescription());
    switch (description.kind()) {
    case WizardPageDescription::BuilderPage:
        return createPageWithMethod(description);
    case WizardPageDescription::FactoryPage:
        return createPageByFactory(description);
    default:
        return createFormPage(description);
    }
}

QWizardPage *QenB9Wizard::createPageWithMethod(const WizardPageDescription &description)
{
    auto *page = new QWizardPage;
    page->setTitle(description.title());
    page->setSubTitle(description.subTitle());
    const QMetaMethod method = wizardMethod(this, description.method());
    if (!method.isValid())
        return page;
    if (method.parameterCount() == 1)
        method.invoke(this, Qt::DirectConnection, Q_ARG(QWizardPage *, page));
    else
        method.invoke(this, Qt::DirectConnection, Q_ARG(QWizardPage *, page),
                      Q_ARG(WizardPageDescription, description));
    return page;
}

QWizardPage *QenB9Wizard::createPageByFactory(const WizardPageDescription &description)
{
    const QMetaMethod method = wizardMethod(this, description.method());
    if (!method.isValid() || method.parameterCount() != 0)
        return nullptr;
    QWizardPage *page = nullptr;
    method.invoke(this, Qt::DirectConnection, Q_RETURN_ARG(QWizardPage *, page));
    return page;
}

QWizardPage *QenB9Wizard::createFormPage(const WizardPageDescription &description)
{
    auto *page = new QWizardPage;
    page->setTitle(description.title());
    page->setSubTitle(description.subTitle());
    auto *layout = new QFormLayout(page);

    QFont captionFont = QLabel().font();
    captionFont.setPointSize(10);

    for (const QString &entry : description.widgetNames()) {
        const QStringList parts = entry.split(QLatin1Char(':'), Qt::KeepEmptyParts);
        const QString key = parts.first();
        const QString help = helpSnippet(key);
        if (!help.isEmpty())
            layout->addRow(new QLabel);

        QWidget *copy = cloneWidgetByName(key);

        if (!help.isEmpty()) {
            auto *helpLabel = new QLabel(help);
            // Rich text wherever its markup stands (Qt guesses so only from
            // the first line); the line breaks of the help page's source
            // then flow.
            helpLabel->setTextFormat(Qt::RichText);
            helpLabel->setFont(captionFont);
            helpLabel->setWordWrap(true);
            layout->addRow(helpLabel);
        }

        QWidget *caption = parts.size() > 1 ? new QLabel(parts.at(1))
                                            : cloneWidgetByName(key + QStringLiteral("_label"));
        // A caption the form could not give (never a label in practice)
        // leaves the row without one.
        if (caption)
            caption->setFont(captionFont);
        layout->addRow(caption, copy);
    }
    return page;
}

int QenB9Wizard::nextId() const
{
    const int next = QWizard::nextId();
    for (int i = 0; i < pageTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *entry = pageTree->topLevelItem(i);
        if (entry->data(0, Qt::UserRole).toInt() == next - 1) {
            pageTree->setCurrentItem(entry);
            break;
        }
    }
    return next;
}

void QenB9Wizard::idChanged(int id)
{
    // Pages 1 and 4 move on by themselves once their board is there: going
    // back passes over them.
    if ((id == 4 && previousId == 5) || (id == 1 && previousId == 2))
        back();
    previousId = id;
}

void QenB9Wizard::changePage(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const int target = item->data(0, Qt::UserRole).toInt();
    // Each step is an ordinary page change; a step that does not move (no
    // page there) ends the walk.
    while (currentId() < target) {
        const int before = currentId();
        next();
        if (currentId() == before)
            break;
    }
    while (currentId() > target) {
        const int before = currentId();
        back();
        if (currentId() == before)
            break;
    }
}

void QenB9Wizard::createScreenShotsOfAllPages()
{
    const QString folderPath = QDir::currentPath() + QStringLiteral("/pics/");
    QDir().mkpath(folderPath);
    const QDir folder(folderPath);

    int counter = 0;
    int next = 0;
    do {
        next = nextId();
        const QPixmap picture = grab();
        const QString title = currentPage() ? currentPage()->title() : QString();
        const QString name = tr("%1-%2").arg(counter, 2, 10, QLatin1Char('0')).arg(title);
        qDebug() << name;
        const QString path = folder.absolutePath() + QLatin1Char('/')
                             + name.trimmed().remove(QLatin1Char(' ')) + QStringLiteral(".png");
        qDebug() << path;
        picture.save(path, "PNG");
        QWizard::next();
        ++counter;
        QApplication::processEvents();
    } while (next != -1);
}

QString QenB9Wizard::helpSnippet(const QString &id)
{
    registerQenB9HelpPages();

    // The id goes into the pattern as it is: ids are plain names, and the
    // pages are ours.
    const QRegularExpression pattern(
        QStringLiteral("<(span|div) id=\"%1\">(.*)</(span|div)>").arg(id),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::InvertedGreedinessOption
            | QRegularExpression::DotMatchesEverythingOption);

    const QDir folder(QStringLiteral(":/doc"));
    const QFileInfoList pages = folder.entryInfoList({QStringLiteral("*.html")}, QDir::Files,
                                                     QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &page : pages) {
        QFile file(page.filePath());
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return QStringLiteral("Could not read file");
        const QString text = QTextStream(&file).readAll();
        const QRegularExpressionMatch match = pattern.match(text);
        if (match.hasMatch())
            return match.captured(2).trimmed();
    }
    return QString();
}
