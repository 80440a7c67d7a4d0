#pragma once
// The order in which objects announce their changes, for the tests of steps whose order shows.

#include <QHash>
#include <QMetaMethod>
#include <QObject>
#include <QStringList>

namespace vusk::test {

// Records the names of the signals of the objects it listens to, in the order they come.
class SignalLog : public QObject {
  Q_OBJECT

 public:
  // Every signal of `object` without parameters, its name after `prefix`; with `only`, just
  // those (each must be a signal of the object).
  void listen(QObject* object, const QString& prefix = {}, const QStringList& only = {}) {
    prefixes_[object] = prefix;
    const QMetaObject* meta = object->metaObject();
    const int slot = metaObject()->indexOfSlot("hit()");
    for (const QString& name : only)
      if (meta->indexOfSignal(qPrintable(name + "()")) < 0)
        qFatal("SignalLog: %s has no signal %s", meta->className(), qPrintable(name));
    for (int i = 0; i < meta->methodCount(); ++i) {
      const QMetaMethod m = meta->method(i);
      if (m.methodType() != QMetaMethod::Signal || m.parameterCount() != 0) continue;
      if (m.name() == "destroyed" || m.name() == "objectNameChanged") continue;
      if (!only.isEmpty() && !only.contains(QString::fromLatin1(m.name()))) continue;
      QMetaObject::connect(object, i, this, slot);
    }
  }
  QStringList names;

 public slots:
  void hit() {
    names << prefixes_.value(sender()) +
                 QString::fromLatin1(sender()->metaObject()->method(senderSignalIndex()).name());
  }

 private:
  QHash<QObject*, QString> prefixes_;
};

}  // namespace vusk::test
