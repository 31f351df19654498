#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ViewController;

// The screens of a storyboard as a registry in code: scenes by identifier (each a
// factory) and segues by identifier (push, modal or unwind). Layouts are built by the
// scenes themselves. A storyboard is made on first use of its name and lives for the
// process; everything runs on the main thread.
class Storyboard {
public:
    // Push shows the destination as the source sees fit (showViewController); Embed makes
    // it a child that the source places (embedViewController).
    enum class SegueKind { Push, Modal, Unwind, Embed };
    using SceneFactory = std::function<std::unique_ptr<ViewController>()>;
    struct SegueDefinition {
        SegueKind kind;
        QString target; // the destination scene, or the unwind action
    };

    static Storyboard& storyboardWithName(const QString& name);

    QString name() const { return name_; }
    void registerScene(const QString& identifier, SceneFactory factory);
    bool hasScene(const QString& identifier) const { return scenes_.contains(identifier); }
    void setInitialSceneIdentifier(const QString& identifier) { initialScene_ = identifier; }
    // A new screen of the scene, knowing its storyboard and identifier; nullptr (and a
    // log line) for an unknown identifier.
    std::unique_ptr<ViewController> instantiateViewControllerWithIdentifier(const QString& identifier);
    // The scene as the class its factory makes (the caller names the class of its own scene).
    template <class Scene>
    std::unique_ptr<Scene> instantiateViewController(const QString& identifier)
    {
        return std::unique_ptr<Scene>(
            static_cast<Scene*>(instantiateViewControllerWithIdentifier(identifier).release()));
    }
    std::unique_ptr<ViewController> instantiateInitialViewController();

    void registerSegue(const QString& identifier, const QString& destinationScene, SegueKind kind);
    // action: what the screen to return to answers in canPerformUnwindSegueAction.
    void registerUnwindSegue(const QString& identifier, const QString& action);
    std::optional<SegueDefinition> segue(const QString& identifier) const;

private:
    explicit Storyboard(QString name) : name_(std::move(name)) {}
    QString name_;
    QString initialScene_;
    QHash<QString, SceneFactory> scenes_;
    QHash<QString, SegueDefinition> segues_;
};
