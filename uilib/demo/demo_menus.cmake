# The menu part of kivdemo: menu 128 on the menu bar, its accelerators and
# the status bar (demo_menus.cpp); its resources come in beside the host's.
target_sources(kivdemo PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/demo_menus.rc)

# Alt+F opens File below its title; F10 then Left lights the last title;
# the recent files fill their placeholder or take it away with its
# separator; "menu File/Open" and Ctrl+Z reach the frame; a maximised child
# without minimise box puts its icon, restore and close on the bar, and a
# double click on the icon closes it. The dumps are checked by
# demo_menus_check.py; the close saves the menu bar's state per menu.
set(kivdemo_menus_out ${CMAKE_BINARY_DIR}/ui-artefacts)
zor_add_command_test(NAME kivdemo_menus
  COMMAND kivdemo --profile ci-menus --log ${kivdemo_menus_out}/kivdemo_menus.log
          --script "dump ${kivdemo_menus_out}/kivdemo_menus_bar.json$<SEMICOLON> activate$<SEMICOLON> key 0x46 alt$<SEMICOLON> dump ${kivdemo_menus_out}/kivdemo_menus_file.json$<SEMICOLON> menu-close$<SEMICOLON> menu Edit$<SEMICOLON> dump ${kivdemo_menus_out}/kivdemo_menus_edit.json$<SEMICOLON> menu-close$<SEMICOLON> key 0x79 alt$<SEMICOLON> menubar-key 0x25$<SEMICOLON> expect-log MENUBAR HOT 4$<SEMICOLON> menubar-key 0x1B$<SEMICOLON> recent C:\\a.zor C:\\b.zor C:\\c.zor$<SEMICOLON> menu File$<SEMICOLON> dump ${kivdemo_menus_out}/kivdemo_menus_recent.json$<SEMICOLON> menu-close$<SEMICOLON> recent$<SEMICOLON> menu File$<SEMICOLON> dump ${kivdemo_menus_out}/kivdemo_menus_norecent.json$<SEMICOLON> menu-close$<SEMICOLON> menu File/Open$<SEMICOLON> expect-log CMD 57601$<SEMICOLON> key 0x5A ctrl$<SEMICOLON> expect-log CMD 57643$<SEMICOLON> maximize-child nomin$<SEMICOLON> dump ${kivdemo_menus_out}/kivdemo_menus_max.json$<SEMICOLON> snap ${kivdemo_menus_out}/kivdemo_menus_max.png$<SEMICOLON> sysmenu-dblclk$<SEMICOLON> dump ${kivdemo_menus_out}/kivdemo_menus_closed.json$<SEMICOLON> close"
  LABELS gui TIMEOUT 120)
if(TEST kivdemo_menus)
  find_program(ZOR_PYTHON3 python3 REQUIRED)
  set_tests_properties(kivdemo_menus PROPERTIES FIXTURES_SETUP kivdemo_menus_run)
  # The pop-ups close when kivdemo loses the activation: the script waits
  # for its frame to be active first ("activate"; "menu" does the same).
  add_test(NAME kivdemo_menus_dumps
           COMMAND ${ZOR_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/demo_menus_check.py ${kivdemo_menus_out})
  set_tests_properties(kivdemo_menus_dumps PROPERTIES FIXTURES_REQUIRED kivdemo_menus_run LABELS gui TIMEOUT 60)
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    # The menu bar's state went under its key with menu id 0; the next run
    # reads it back without resetting the menu, and a run with another
    # default menu (129) finds the default set changed and resets it.
    add_test(NAME kivdemo_menus_saved_state
             COMMAND sh -c "${CMAKE_CROSSCOMPILING_EMULATOR} reg query 'HKCU\\Software\\Zor\\ci-menus\\Settings\\KivToolBar-594190' | grep -q Buttons && ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:kivdemo> --profile ci-menus --log ${kivdemo_menus_out}/kivdemo_menus2.log --script 'expect-no-log MSG KIVTOOLBAR_RESETMENU*$<SEMICOLON> close' && ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:kivdemo> --profile ci-menus --menu 129 --log ${kivdemo_menus_out}/kivdemo_menus3.log --script 'expect-log MSG KIVTOOLBAR_RESETMENU w=129*$<SEMICOLON> close'")
    set_tests_properties(kivdemo_menus_saved_state PROPERTIES FIXTURES_REQUIRED kivdemo_menus_run LABELS gui
                         TIMEOUT 120)
  endif()
endif()
