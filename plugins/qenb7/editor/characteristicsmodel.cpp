#include "characteristicsmodel.h"

#include "templatedrag.h"

CharacteristicsModel::CharacteristicsModel(Characteristics *library, int listKind)
    : TemplateListModel(TemplateDrag::characteristicMimeType(), listKind)
    , m_library(library)
{
    followLibrary(library, &Characteristics::characteristicsAdded);
}

QList<Characteristic *> CharacteristicsModel::templates() const
{
    if (!m_library)
        return {};
    switch (m_listKind) {
    case 0:
        return m_library->characteristics();
    case 1:
        return m_library->predefinedCharacteristics();
    case 2:
        return m_library->userCharacteristics();
    default:
        return {};
    }
}
