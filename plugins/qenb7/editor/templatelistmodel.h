#pragma once

#include "characteristics.h"
#include "dragablelistmodel.h"
#include "qenb7globals.h"
#include "services.h"
#include "uuiduniqueness.h"

#include <QList>

// The rows of one list of a template library (T is Service or
// Characteristic): the template's name, its object under
// TemplatePointerRole, and the warning colour as background while another
// template of the libraries carries the same UUID. Which list the subclass
// names.
template<class T>
class TemplateListModel : public DragableListModel
{
public:
    // Views reload the whole list; for a template taken out of the library,
    // which the library does not announce.
    void resetList()
    {
        beginResetModel();
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : templates().size();
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        T *object = templateAt(index);
        if (!object)
            return QVariant();
        switch (role) {
        case TemplatePointerRole:
            return QVariant::fromValue(static_cast<void *>(object));
        case Qt::DisplayRole:
            return object->name();
        case Qt::BackgroundRole:
            if (!checkUuidUniqueness(object, object->uuid(), Characteristics::instance(), Services::instance()).isEmpty())
                return QenB7Globals::warningColor;
            return QVariant();
        default:
            return QVariant();
        }
    }

protected:
    // listKind: 0 all templates, 1 the predefined ones, 2 the user's.
    TemplateListModel(const QString &mimeType, int listKind)
        : DragableListModel(mimeType)
        , m_listKind(listKind)
    {
    }

    // The chosen list of the library; empty for an unknown list kind.
    virtual QList<T *> templates() const = 0;

    // The template of a row of this model; null for any other index.
    T *templateAt(const QModelIndex &index) const
    {
        if (!index.isValid() || index.model() != this || index.column() != 0)
            return nullptr;
        const QList<T *> list = templates();
        return index.row() < list.size() ? list.at(index.row()) : nullptr;
    }

    // The list of the library that the list kind names; empty without a
    // library or for an unknown kind.
    template<class Library>
    QList<T *> chosenList(Library *library, QList<T *> &(Library::*all)(), QList<T *> &(Library::*predefined)(),
                          QList<T *> &(Library::*user)()) const
    {
        if (!library)
            return {};
        switch (m_listKind) {
        case 0:
            return (library->*all)();
        case 1:
            return (library->*predefined)();
        case 2:
            return (library->*user)();
        default:
            return {};
        }
    }

    // Views reload the whole list when the library grows, and empty it
    // when the library goes.
    template<class Library, class Signal>
    void followLibrary(Library *library, Signal added)
    {
        QObject::connect(library, added, this, &TemplateListModel::resetList);
        QObject::connect(library, &QObject::destroyed, this, &TemplateListModel::resetList);
    }


    int m_listKind;
};
