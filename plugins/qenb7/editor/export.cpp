/*
 * Runs the export dialog. Two checkable models, filled from the user-template lists of the
 * characteristic and service libraries, back the form's two views. A folder field decides whether
 * Ok may be pressed: browsing writes the chosen folder into the field, and every text change
 * rechecks that the folder exists.
 */
#include "export.h"
#include "ui_export.h"

#include "checkablecharacteristics.h"
#include "checkableservices.h"

#include <QDir>
#include <QFileDialog>
#include <QPushButton>

namespace {

// List kind of the libraries' user templates.
constexpr int userTemplates = 2;

} // namespace

Export::Export(QWidget *parent, const QString &folder)
    : QDialog(parent)
    , m_characteristics(new CheckableCharacteristics(Characteristics::instance(), userTemplates))
    , m_services(new CheckableServices(Services::instance(), userTemplates))
    , m_form(new Ui::Dialog)
{
    // Parenting the models to the dialog makes it delete them, so only the generated form needs
    // the explicit delete in the destructor.
    m_characteristics->setParent(this);
    m_services->setParent(this);
    m_characteristics->checkable = true;
    m_form->setupUi(this);
    connect(m_form->browse, &QPushButton::clicked, this, &Export::setFolder);
    connect(m_form->saveTo, &QLineEdit::textChanged, this, &Export::checkDirExists);
    m_form->services->setModel(m_services);
    m_form->characteristics->setModel(m_characteristics);
    // Ok starts disabled. Setting a non-empty initial folder just below fires textChanged, and
    // checkDirExists then enables Ok if that folder exists.
    m_form->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
    m_form->saveTo->setText(folder);
}

Export::~Export()
{
    delete m_form;
}

QString Export::folder() const
{
    return m_form->saveTo->text().trimmed();
}

QSet<UUIDVireo> Export::checkedServices() const
{
    return m_services->checkedServices();
}

QSet<Characteristic *> Export::checkedCharacteristics() const
{
    return m_characteristics->checkedCharacteristics();
}

void Export::setFolder()
{
    // The textChanged connection rechecks Ok after this text is set.
    m_form->saveTo->setText(
        QFileDialog::getExistingDirectory(this, QString(), QString(), QFileDialog::ShowDirsOnly));
}

void Export::checkDirExists()
{
    m_form->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(QDir(folder()).exists());
}
