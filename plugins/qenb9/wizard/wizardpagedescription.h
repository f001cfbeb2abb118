#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

class QObject;

// How one page of the QenB9 wizard is made: from a list of entries naming
// editors of the main page's form (kind FormPage), by a builder method of
// the wizard that fills an empty page (kind BuilderPage), or by a factory
// method of the wizard that returns a page of its own class (kind
// FactoryPage). A plain value, passed to builders by value.
//
// An entry is an object name of the main form or a help-text id, optionally
// followed by ":" and a caption ("shortTime", "toMute:",
// "immediateAlertOff:Alert level off").
class WizardPageDescription
{
public:
    enum Kind { FormPage = 0, BuilderPage = 1, FactoryPage = 2 };

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    // Null where the page has none.
    QString subTitle() const { return m_subTitle; }
    void setSubTitle(const QString &subTitle) { m_subTitle = subTitle; }
    int id() const { return m_id; }
    void setId(int id) { m_id = id; }
    int kind() const { return m_kind; }
    void setKind(int kind) { m_kind = kind; }
    // The builder's or factory's signature text, as written; null for a
    // form page.
    QString method() const { return m_method; }
    void setMethod(const QString &method) { m_method = method; }
    QStringList widgetNames() const { return m_widgetNames; }

    void appendWidgetName(const QString &name) { m_widgetNames.append(name); }
    // The entries of a container of the main form: its own name with a
    // colon when it has a help text, then its children in order (layouts
    // skipped, data widgets expanded in place, names containing "label"
    // left out).
    void addWidgetNames(const QObject *container);

private:
    QStringList m_widgetNames;
    QString m_title;
    QString m_subTitle;
    int m_id = -1;
    int m_kind = FormPage;
    QString m_method;
};

Q_DECLARE_METATYPE(WizardPageDescription)
