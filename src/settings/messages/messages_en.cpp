#include "settings/messages/message_columns.h"

namespace velka {

// Shared by English (US) and English (UK).
const MessageColumn english_messages = {{
    "LAUNCH",  // launch
    "INSTALL",  // install
    "CHECKING",  // checking
    "RUNNING",  // running
    "Options",  // options
    "Close options",  // close_options
    "LAUNCHER BETA",  // launcher_beta
    "Offline",  // offline
    "Microsoft",  // microsoft
    "Account",  // account
    "Launcher account",  // launcher_account
    "username",  // username_hint
    "Sign in with Microsoft",  // sign_in_with_microsoft
    "Switch account",  // switch_account
    "Sign out",  // sign_out
    "signed in",  // signed_in
    "expired",  // expired
    "refreshing",  // refreshing
    "sign in window open",  // sign_in_window_open
    "finish the sign in in the Microsoft window",  // finish_sign_in_hint
    "Offline works on cracked servers and in singleplayer.",  // offline_hint
    "Opens the Microsoft sign in window. Stays signed in on this PC. In game, the Accounts button switches accounts too.",  // microsoft_hint
    "Reuses the session of the official launcher while it is valid.",  // launcher_account_hint
    "ready   Java {}   {} MB",  // ready_java_memory
    "first run: installs Minecraft 26.2, Fabric, the mods and the Zaz Av Idez pack",  // first_run_hint
    "checking files",  // checking_files
    "Minecraft is running, {}",  // minecraft_running_as
    "{} from the Minecraft Launcher",  // launcher_account_name
    "{}: session expired, open the Minecraft Launcher once",  // launcher_session_expired
    "no account found in the Minecraft Launcher",  // no_launcher_account
    "Memory",  // memory
    "{} MB for the game",  // memory_for_game
    "Window",  // window
    "Fullscreen",  // fullscreen
    "Game",  // game
    "Zaz Av Idez resource pack",  // resource_pack_toggle
    "Shaders support (Iris)",  // shaders_toggle
    "Keep the launcher open after launch",  // keep_open_toggle
    "Join a server on launch (leave empty for the title screen)",  // quick_join_label
    "Advanced",  // advanced
    "Extra JVM arguments",  // extra_jvm_arguments
    "Java path (empty = bundled Java 25)",  // java_path_label
    "Verify files",  // verify_files
    "Open game folder",  // open_game_folder
    "Open logs",  // open_logs
    "Open mods folder",  // open_mods_folder
    "Installed mods",  // installed_mods
    "INSTALLING",  // installing
    "Cancel",  // cancel
    "Files already on this PC are copied, the rest is downloaded.",  // install_copy_hint
    "{} of {} files, {} written",  // install_progress
    "Language",  // language
    "Game font",  // game_font
    "Launcher font",  // launcher_font
    "Minecraft",  // minecraft_title
    "applied, in the running game too",  // applied_in_running_game
    "game started in {} ms as {}",  // game_started_as
    "game closed after {}",  // game_closed_after
    "game exited with code {}, see Options, Open logs",  // game_exited_with_code
    "the game is already running",  // game_already_running
    "VELKA CLIENT IS ALREADY OPEN",  // already_open_title
    "Close the other launcher window first, then start this one again.",  // already_open_hint
    "Close",  // close
    "ready, {} written",  // ready_written
    "install failed: {}",  // install_failed
    "Microsoft sign in window opened",  // sign_in_window_opened
    "refreshing the Microsoft session",  // refreshing_microsoft_session
    "Open Microsoft login",  // open_microsoft_login
    "1.  Open the Microsoft login in your browser and sign in.",  // login_step_1
    "2.  The page ends up blank. Copy the full address from the address bar.",  // login_step_2
    "3.  Paste it below and press Finish.",  // login_step_3
    "FINISH",  // finish
    "SIGNING IN",  // signing_in
    "MICROSOFT SIGN IN",  // microsoft_sign_in
    "The game starts as a window and goes fullscreen once the title screen is up.",  // fullscreen_hint
    "Logs",  // logs
    "Performance",  // performance
    "STOP GAME",  // stop_game
    "game stopped",  // game_stopped
    "applied in the game",  // applied_in_game
    "Launcher",  // launcher_section
    "Video",  // video_section
    "Gameplay",  // gameplay_section
    "Sound",  // sound_section
    "Mods",  // mods_section
    "Close the launcher when the game closes",  // close_on_game_exit
    "Join the last server automatically",  // auto_join_last
    "Open the log tracker when the game crashes",  // open_logs_on_crash
    "Lower process priority while loading",  // priority_drop
    "CPU threads left to the PC: {}",  // cpu_reserve
    "Loading animation",  // loading_animation
    "Tavrin watermark",  // watermark
    "Garbage collector",  // garbage_collector
    "Launcher size: {}%",  // launcher_size
    "Render distance: {}",  // render_distance
    "Simulation distance: {}",  // simulation_distance
    "Max FPS: {}",  // max_fps
    "unlimited",  // unlimited
    "VSync",  // vsync
    "GUI scale: {}",  // gui_scale
    "auto",  // auto_value
    "FOV: {}",  // fov
    "Brightness: {}%",  // brightness
    "Particles",  // particles
    "All",  // particles_all
    "Decreased",  // particles_decreased
    "Minimal",  // particles_minimal
    "Clouds",  // clouds
    "Off",  // clouds_off
    "Fast",  // clouds_fast
    "Fancy",  // clouds_fancy
    "Biome blend: {}",  // biome_blend
    "Entity distance: {}%",  // entity_distance
    "Mipmap levels: {}",  // mipmap_levels
    "Entity shadows",  // entity_shadows
    "Vignette",  // vignette
    "View bobbing",  // view_bobbing
    "Distortion effects: {}%",  // distortion_effects
    "FOV effects: {}%",  // fov_effects
    "Subtitles",  // subtitles
    "Auto jump",  // auto_jump
    "Toggle sprint",  // toggle_sprint
    "Toggle sneak",  // toggle_sneak
    "Raw mouse input",  // raw_mouse_input
    "Mouse sensitivity: {}%",  // mouse_sensitivity
    "Master volume: {}%",  // master_volume
    "Music: {}%",  // music
    "Chat opacity: {}%",  // chat_opacity
    "Hide lightning flashes",  // hide_lightning_flashes
    "Changes here apply in the running game at once.",  // live_options_hint
    "Simple Voice Chat",  // simple_voice_chat
    "In-game account switcher",  // account_switcher
    "Import accounts from other launchers",  // import_accounts
    "Copies the account switcher accounts from the Minecraft Launcher or Modrinth, only when you press it.",  // import_accounts_hint
    "Velka Client already has accounts. Replace them with the ones from {}? The current ones are kept as a backup.",  // import_would_replace
    "Replace",  // replace
    "Imported the accounts from {}.",  // import_done
    "No accounts found in other launchers.",  // import_nothing_found
    "Import failed: {}",  // import_failed
    "Close the game first.",  // close_game_first
    "Nvidium (NVIDIA cards only)",  // nvidium
    "More Culling",  // more_culling
    "Dynamic FPS (less load when not focused)",  // dynamic_fps
    "Changing a mod updates the mods folder before the next start.",  // mods_change_hint
    "PERFORMANCE CHECK",  // performance_check
    "CPU",  // cpu
    "GPU",  // gpu
    "Memory",  // perf_memory
    "Free disk",  // free_disk
    "System",  // system
    "Game process",  // game_process
    "Last start to title screen",  // last_start_time
    "CPU load",  // cpu_load
    "not running",  // not_running
    "Score",  // score
    "Tips",  // tips
    "unknown",  // unknown
    "measuring",  // measuring
    "Excellent",  // excellent
    "Good",  // good
    "OK",  // ok
    "Weak",  // weak
    "Memory for the game is above half of the PC's RAM. Lower it to {} MB.",  // tip_memory_above_half
    "This PC has plenty of RAM. 4096 MB for the game is faster.",  // tip_plenty_of_ram
    "Too many CPU threads are kept from the game. Set threads left to the PC to {}.",  // tip_cpu_reserve
    "Render distance {} is high for this PC. 8 is a good start.",  // tip_render_distance
    "VSync is on. Switch it off for more FPS.",  // tip_vsync
    "Max FPS is below 60. Raise it.",  // tip_max_fps
    "Nvidium only works on NVIDIA cards. Switch it off in Mods.",  // tip_nvidium
    "Shaders are on but this PC is weak. Switch them off.",  // tip_shaders
    "Less than 2 GB free on the game drive.",  // tip_free_disk
    "Fewer than 4 CPU threads. Keep render distance at 6 or less.",  // tip_few_threads
    "Everything fits this PC.",  // tip_all_fine
    "LOG TRACKER",  // log_tracker
    "Servers",  // servers
    "all sessions",  // all_sessions
    "menu / singleplayer",  // menu_singleplayer
    "search: lag, kick, error, chat:, from:Name, \"exact words\", -not",  // log_search_hint
    "{} of {} matching lines",  // matching_lines
    "nothing found",  // nothing_found
    "Rescan",  // rescan
    "Copy results",  // copy_results
    "copied",  // copied
    "Words find lines containing all of them. a|b means either. -word hides lines. Filters: level:error, chat:, from:Name, after:17:30, before:18:00.",  // log_search_help
    "{} sessions, {} lines",  // sessions_and_lines
    "No logs yet. Start the game once.",  // no_logs_yet
    "The launcher tracks which server each part of a log belongs to.",  // log_tracker_hint
    "the game crashed (exit code {}), logs opened",  // game_crashed
    "SETTINGS",  // settings
    "Quit Velka Client",  // quit
    "Preload the game when the launcher opens",  // preload_toggle
    "Auto: on with 8 GB of memory or more. LAUNCH then opens the game instantly.",  // preload_hint
    "LOADING",  // loading
    "preparing",  // preparing
    "ready",  // ready
    "ESC to cancel",  // esc_to_cancel
}};

}  // namespace velka
