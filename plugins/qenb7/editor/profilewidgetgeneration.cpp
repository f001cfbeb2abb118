// The configuration page's source generation and the estimate of the
// chip's setup memory the profile fills.
#include "profilewidget.h"
#include "ui_profilewidget.h"

#include "codegenerationreporter.h"
#include "codegenerator.h"

#include "attributeserver.h"

#include <QFileDialog>

int ProfileWidget::generateCode(const QString &outputFolder, int codeGenVersion)
{
    QString folder = outputFolder;
    if (folder.isEmpty()) {
        // A scripted run is never asked anything.
        if (quiet) {
            CodeGenerationReporter::writeFailureToStandardError(tr("No output folder given"), QString());
            return 2;
        }
        folder = QFileDialog::getExistingDirectory(nullptr, tr("Generate source files"),
                                                   headerFile.isEmpty() ? startFolder : headerFile,
                                                   QFileDialog::ShowDirsOnly);
        if (folder.isEmpty())
            return 2;
    }
    headerFile = folder;

    // The generator writes into the folder as given; the working folder
    // stays as it is.
    CodeGenerator generator(profile->usedVendorBases());
    // The generation order of the services; the tree shows it afterwards.
    profile->sortServices();
    return generator.generate(folder, profile, deviceSettings, hardwareSettings, quiet, codeGenVersion);
}

void ProfileWidget::refreshSizeProgressBar()
{
    CodeGenerator generator(profile->usedVendorBases());
    const int percent = generator.estimateSetupSize(profile, deviceSettings, hardwareSettings);
    ui->dataBaseFilled->setVisible(percent >= 0);
    // A share above 100 leaves the bar as it was.
    ui->dataBaseFilled->setValue(percent);
}
