#pragma once

#include <QFileDevice>
#include <QString>

namespace orvel {

// Why a file operation on the library failed, in the user's words, with the system's own text
// after it for whoever reads the error log.
QString FileFailureReason(QFileDevice::FileError error, const QString& systemText);

// The reason a write that stopped short gives: the disk is full (or the file may grow no more).
QString ShortWriteReason();

// "Ошибка сохранения отчета !" with the file, the reason and what to do; the previous file is
// untouched, which the text says.
QString SaveFailedText(const QString& path, const QString& reason);

// A rename or delete the file system refused (not a name already taken): the file, the reason and
// what to do.
QString RenameFailedText(const QString& oldPath, const QString& newName, const QString& reason);
QString DeleteFailedText(const QString& path, const QString& reason);

}  // namespace orvel
