// One job per request, shared between the worker that fills it and the window that takes it:
// whoever comes second (the window after waiting, or the queued call after a late finish)
// shows the photograph, and a job that is no longer the latest is dropped.
#include "app/photo_loader.h"

#include <QMetaObject>
#include <condition_variable>
#include <exception>
#include <mutex>

namespace kelpo {

struct PhotoLoader::Job {
  Load load;
  Show show;
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  QImage image;
  std::exception_ptr failure;
};

PhotoLoader::PhotoLoader(QObject* parent) : QObject(parent) {
  // A slow picture (a damaged one runs until its budget ends) must not hold up the next.
  pool_.setMaxThreadCount(2);
}

PhotoLoader::~PhotoLoader() { pool_.waitForDone(); }

bool PhotoLoader::request(Load load, Show show) {
  auto job = std::make_shared<Job>();
  job->load = std::move(load);
  job->show = std::move(show);
  pending_ = job;
  pool_.start([this, job] {
    QImage image;
    std::exception_ptr failure;
    try {
      image = job->load();
    } catch (...) {
      failure = std::current_exception();
    }
    {
      std::lock_guard lock(job->mutex);
      job->image = std::move(image);
      job->failure = failure;
      job->done = true;
    }
    job->finished.notify_all();
    // The loader outlives every job (its destructor waits for them), so the queued call
    // always finds it; events for it are dropped if it is being destroyed.
    QMetaObject::invokeMethod(
        this, [this, job] { settle(job); }, Qt::QueuedConnection);
  });
  {
    std::unique_lock lock(job->mutex);
    if (!job->finished.wait_for(lock, patience_, [&] { return job->done; })) return false;
  }
  settle(job);
  return true;
}

void PhotoLoader::settle(const std::shared_ptr<Job>& job) {
  if (job != pending_) return;  // shown already, or a later request took its place
  pending_.reset();
  if (job->failure) std::rethrow_exception(job->failure);
  job->show(job->image);
}

}  // namespace kelpo
