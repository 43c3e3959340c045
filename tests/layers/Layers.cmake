# The layers of src/ and res/ (README, "The layers"), top first: each folder
# and the folders directly below it. A folder may include its own headers
# and those of every folder below it, directly or through others; nothing
# else. A new folder gets its row here, or the checks fail.
set(OMBREL_LAYERS
  "app: ui/qt res"
  "app/win32: ui/win32"
  "ui/qt: ui platform/qt res"
  "ui/win32: ui platform/win32 res"
  "cli: workflow res"
  "web: workflow res"
  "ui: workflow platform res"
  "workflow: readers resample jpeg files"
  "readers: jpeg image"
  "resample: image"
  "jpeg: libraries"
  "libraries: image"
  "platform/qt: platform"
  "platform/win32: platform res"
  "platform: image files"
  "files: text"
  "image: text"
  "res: text"
  "text:"
)

# Where Qt may be included: the Qt shells and their platform. Everywhere
# else the code is the toolkit-free core.
set(OMBREL_QT_FOLDERS app ui/qt platform/qt)
# Where windows.h and the other Win32 headers may be included besides the
# win32/ folders and *_win32.* files: the command line, whose console and
# core count speak to Windows directly.
set(OMBREL_WINDOWS_FOLDERS cli)
# Files excused from the toolkit rule for now, each with its reason. An
# entry that no longer includes a Win32 header fails the check: remove it.
# None is excused today. (A check of the checker may give a list of its own.)
if(NOT DEFINED OMBREL_WINDOWS_EXCUSED)
  set(OMBREL_WINDOWS_EXCUSED "")
endif()
