#pragma once

#include "wizardpagedescription.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QWizard>

class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

// The step-by-step guide through the QenB9 configuration, a window of the
// main configuration page QenB9Widget (its parent). Its 34 pages are made
// once, in the constructor, from a table of page descriptions: welcome,
// getting-started and Direct Test Mode pages of their own (ids 0 to 7), and
// the configuration pages (8 to 33), which show live copies of the main
// page's editors, found by object name and kept in step with them, each
// introduced by its help text. A side tree lists the configuration pages
// for direct jumps.
class QenB9Wizard : public QWizard
{
    Q_OBJECT

public:
    // parent: the main page, whose form the pages copy. With another parent
    // the pages read from the form stay empty.
    explicit QenB9Wizard(QWidget *parent = nullptr);
    ~QenB9Wizard() override;

    // The help text with that id, cut from the plug-in's help pages (every
    // "*.html" of ":/doc", in name order, case ignored): the content of the
    // first <span id="…"> or <div id="…"> that carries the id and nothing
    // else, up to the next closing span or div, trimmed. Empty when no page
    // holds the id; "Could not read file" when a page cannot be read. Reads
    // the pages on every call.
    static QString helpSnippet(const QString &id);

    // The next page's id as QWizard answers it; moves the side tree's
    // current entry to the page before that one.
    int nextId() const override;

    // After the main page has bound its editors anew (New, Open): the copies
    // of data-bound editors follow their source's data object, and line-edit
    // copies take their source's text.
    void followSources();

private slots:
    void recalculateMinMax();
    void changePage(QTreeWidgetItem *item);
    void createScreenShotsOfAllPages();
    void idChanged(int id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The window at least as large as the page shown needs (780 by 800 at
    // the least), but never larger than its screen has room for: there
    // the page scrolls. The window is kept on the screen.
    void fitCurrentPage();
    void fitCurrentPageLater();

    // Pages.
    void buildPageTable();
    QWizardPage *createPage(int id);
    QWizardPage *createPageWithMethod(const WizardPageDescription &description);
    QWizardPage *createPageByFactory(const WizardPageDescription &description);
    QWizardPage *createFormPage(const WizardPageDescription &description);

    Q_INVOKABLE QWizardPage *createStartPage();
    Q_INVOKABLE QWizardPage *createDefaultConfigPage();
    Q_INVOKABLE QWizardPage *createConfigUploadedPage();
    Q_INVOKABLE QWizardPage *createInstallMasterApp();
    Q_INVOKABLE QWizardPage *createDetectQenX1();
    Q_INVOKABLE QWizardPage *createStartMasterAppPage();
    Q_INVOKABLE QWizardPage *createMasterServicePagePage();
    Q_INVOKABLE QWizardPage *createDTMInfoPage();
    Q_INVOKABLE void createOutputDescriptionPage(QWizardPage *page);
    Q_INVOKABLE void createOutputPatternPage(QWizardPage *page);
    Q_INVOKABLE void createInputSettingsPage(QWizardPage *page, const WizardPageDescription description);
    Q_INVOKABLE void createUploadConfigPage(QWizardPage *page);
    Q_INVOKABLE void createProductionTool(QWizardPage *page);

    // Copies of the main form's editors.
    QWidget *cloneWidgetByName(const QString &name);
    QList<QWidget *> cloneWidgetsByName(const QStringList &names);

    Q_INVOKABLE QWidget *cloneLineEdit(QWidget *source);
    Q_INVOKABLE QWidget *cloneLabel(QWidget *source);
    Q_INVOKABLE QWidget *cloneSpinBox(QWidget *source);
    Q_INVOKABLE QWidget *cloneDoubleSpinBox(QWidget *source);
    Q_INVOKABLE QWidget *cloneComboBox(QWidget *source);
    Q_INVOKABLE QWidget *cloneInputPattern(QWidget *source);
    Q_INVOKABLE QWidget *cloneOutputWidget(QWidget *source);
    Q_INVOKABLE QWidget *cloneAlertNotification(QWidget *source);
    Q_INVOKABLE QWidget *clonePushButton(QWidget *source);
    Q_INVOKABLE QWidget *cloneComportSelectorComboBox(QWidget *source);
    Q_INVOKABLE QWidget *cloneOptionSelector(QWidget *source);
    Q_INVOKABLE QWidget *cloneGroupBox(QWidget *source);
    Q_INVOKABLE QWidget *cloneResetValueWidget(QWidget *source);
    Q_INVOKABLE QWidget *cloneUnknown(QWidget *source);

    // A copy that follows its source after the main page binds anew.
    using CopyOf = QPair<QPointer<QWidget>, QPointer<QWidget>>;

    QMap<int, WizardPageDescription> pageDescriptions;
    QMap<QString, QString> cloneMethods;
    QSpinBox *shortTimeClone = nullptr;
    QSpinBox *mediumTimeClone = nullptr;
    QSpinBox *shortTimeSource = nullptr;
    QSpinBox *mediumTimeSource = nullptr;
    QTreeWidget *pageTree = nullptr;
    int previousId = -1;
    QList<CopyOf> boundCopies;
};
