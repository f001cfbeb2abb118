/*
 * Lists the characteristic templates of a library, choosing all, predefined or user templates by
 * listKind. The list is re-read from the library through chosenList whenever templates is asked
 * for.
 */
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
    return chosenList(m_library.data(), &Characteristics::characteristics, &Characteristics::predefinedCharacteristics, &Characteristics::userCharacteristics);
}
