# Precompiled Qt headers: the few Qt headers nearly every file includes,
# parsed once per target instead of once per file. Every test of a part
# reuses its support library's PCH, so forty tests parse them twice in all.
option(CORVANTIS_PRECOMPILED_HEADERS "Precompile the common Qt headers" ON)

# ccache caches compiles that use a PCH only when told to trust it (the PCH
# is newer than the cache entry by nature).
if(CORVANTIS_PRECOMPILED_HEADERS AND CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    ${CCACHE_PROGRAM})
endif()

set(CORVANTIS_PCH_CORE
  <QByteArray> <QDate> <QDateTime> <QDebug> <QDir> <QFile> <QFileInfo> <QHash> <QList>
  <QObject> <QString> <QStringList> <QVariant>
  <QSqlDatabase> <QSqlError> <QSqlQuery>
  <memory> <optional>)
set(CORVANTIS_PCH_GUI
  <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGridLayout> <QHBoxLayout> <QKeyEvent>
  <QLabel> <QLineEdit> <QMouseEvent> <QPainter> <QPixmap> <QPushButton> <QTimer>
  <QVBoxLayout> <QWidget>)
set(CORVANTIS_PCH_TEST
  <QProcess> <QSignalSpy> <QTemporaryDir> <QTest>)

# corvantis_precompile_headers(target CORE|GUI|CORE_TEST|GUI_TEST)
function(corvantis_precompile_headers target kind)
  if(NOT CORVANTIS_PRECOMPILED_HEADERS)
    return()
  endif()
  set(headers ${CORVANTIS_PCH_CORE})
  if(kind MATCHES "^GUI")
    list(APPEND headers ${CORVANTIS_PCH_GUI})
  endif()
  if(kind MATCHES "_TEST$")
    list(APPEND headers ${CORVANTIS_PCH_TEST})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# corvantis_reuse_precompiled_headers(target from)
function(corvantis_reuse_precompiled_headers target from)
  if(CORVANTIS_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()
