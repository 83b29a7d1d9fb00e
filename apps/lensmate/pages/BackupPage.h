#pragma once

#include <QFileSystemModel>
#include <QPlainTextEdit>
#include <QTreeView>

#include "apps/lensmate/logic/Captions.h"
#include "apps/lensmate/logic/SetupCopier.h"
#include "core/foundation/BackgroundWork.h"
#include "ui/widgets/Controls.h"

namespace kelvo::lensmate {

// Copies the recorder's setup to a folder that the user picks, and back.
class BackupPage : public QWidget {
    Q_OBJECT

public:
    BackupPage(QString folder, const Captions& captions);

    void Pick(const QString& folder);

signals:
    // Files of the recorder's folder have been replaced, or some of them.
    void Imported();

private:
    enum class Direction { Export, Import };

    QString PickedFolder() const { return folders_.filePath(tree_->currentIndex()); }
    void CreateFolder();
    void Copy(Direction direction);
    void Report(Direction direction, const CopyReport& report);

    const QString folder_;
    const Captions& captions_;
    QFileSystemModel folders_;
    QTreeView* const tree_ = new QTreeView;
    TStaticText* const picked_ = new TStaticText;
    QPlainTextEdit* const log_ = Named<QPlainTextEdit>("CopyLog");
    BackgroundWork copying_;
};

}  // namespace kelvo::lensmate
