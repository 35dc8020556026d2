// Loading a recipe photograph without freezing the window: the picture is decoded on a worker
// thread, and the window waits for it only a moment before going on.
#pragma once

#include <QImage>
#include <QObject>
#include <QThreadPool>
#include <chrono>
#include <functional>
#include <memory>

namespace kelpo {

class PhotoLoader : public QObject {
  Q_OBJECT
 public:
  using Load = std::function<QImage()>;
  using Show = std::function<void(const QImage&)>;

  explicit PhotoLoader(QObject* parent = nullptr);
  // Waits for loads still running (each is bounded by the picture layer's time budget).
  ~PhotoLoader() override;

  // Runs `load` on a worker thread. A photograph ready within the patience is passed to `show`
  // (or its load's exception raised) before this returns, just as a load on this thread would;
  // a later one is passed to `show` (or its exception raised from the event loop, where the
  // application's error report takes it) when it arrives, unless another request came since.
  // True when the photograph was settled before returning.
  bool request(Load load, Show show);

  // How long request() waits before going on; a fraction of a second.
  void setPatience(std::chrono::milliseconds patience) { patience_ = patience; }
  // True while a late photograph is still to be shown.
  bool pending() const { return pending_ != nullptr; }

 private:
  struct Job;
  void settle(const std::shared_ptr<Job>& job);

  QThreadPool pool_;
  std::chrono::milliseconds patience_{250};
  std::shared_ptr<Job> pending_;
};

}  // namespace kelpo
