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
    if (!m_library)
        return {};
    switch (m_listKind) {
    case 0:
        return m_library->services();
    case 1:
        return m_library->predefinedServices();
    case 2:
        return m_library->userServices();
    default:
        return {};
    }
}
