/*
 * Serves one kind of service template from the library; the QPointer turns a destroyed library
 * into an empty list.
 */
#include "servicesmodel.h"

#include "templatedrag.h"

ServicesModel::ServicesModel(Services *library, int listKind)
    : TemplateListModel(TemplateDrag::serviceMimeType(), listKind)
    , m_library(library)
{
    followLibrary(library, &Services::serviceAdded);
}

QList<Service *> ServicesModel::templates() const
{
    return chosenList(m_library.data(), &Services::services, &Services::predefinedServices, &Services::userServices);
}
