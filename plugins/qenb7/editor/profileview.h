#pragma once

#include <QTreeView>

// The profile tree of the QenB7 configuration page: one row per service,
// characteristic and descriptor, every row shown expanded.
class ProfileView : public QTreeView
{
    Q_OBJECT

public:
    explicit ProfileView(QWidget *parent = nullptr);

public slots:
    // After every rebuild of the model: shows all rows expanded.
    void modelReset();
};
