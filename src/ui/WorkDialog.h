#pragma once

#include <QDialog>
#include <QFuture>
#include <QString>

#include <atomic>
#include <memory>

namespace trivenca::ui {

// A modal tool window whose work runs off the window's thread. Closing it
// while the work runs asks first; on yes the work is told to stop and waited
// for, so no result arrives at a window that has gone.
class WorkDialog : public QDialog {
    Q_OBJECT
public:
    WorkDialog(QWidget& parent, const QString& objectName, const QString& title);
    ~WorkDialog() override;

protected:
    void done(int result) override;

    QFuture<void> m_work;
    // the player closed the window during a run: the result still to come is dropped
    bool m_closing = false;
    // shared with the running work, which may outlive the window by a moment
    std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
};

} // namespace trivenca::ui
