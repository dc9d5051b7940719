# The menu part of kivdemo: menu 128 on the menu bar, its accelerators and
# the status bar (demo_menus.cpp); its resources come in beside the host's.
target_sources(kivdemo PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/demo_menus.rc)
