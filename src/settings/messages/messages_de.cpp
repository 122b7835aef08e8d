#include "settings/messages/message_columns.h"

namespace velka {

// German.
const MessageColumn german_messages = {{
    "STARTEN",  // launch
    "INSTALLIEREN",  // install
    "WIRD GEPRÜFT",  // checking
    "LÄUFT",  // running
    "Optionen",  // options
    "Optionen schließen",  // close_options
    "LAUNCHER-BETA",  // launcher_beta
    "Offline",  // offline
    "Microsoft",  // microsoft
    "Konto",  // account
    "Launcher-Konto",  // launcher_account
    "Benutzername",  // username_hint
    "Mit Microsoft anmelden",  // sign_in_with_microsoft
    "Konto wechseln",  // switch_account
    "Abmelden",  // sign_out
    "angemeldet",  // signed_in
    "abgelaufen",  // expired
    "wird erneuert",  // refreshing
    "Anmeldefenster offen",  // sign_in_window_open
    "Anmeldung im Microsoft-Fenster abschließen",  // finish_sign_in_hint
    "Offline funktioniert auf Cracked-Servern und im Einzelspielermodus.",  // offline_hint
    "Öffnet das Microsoft-Anmeldefenster. Bleibt auf diesem PC angemeldet. Im Spiel wechselt auch die Schaltfläche „Konten“ das Konto.",  // microsoft_hint
    "Nutzt die Sitzung des offiziellen Launchers, solange sie gültig ist.",  // launcher_account_hint
    "bereit   Java {}   {} MB",  // ready_java_memory
    "erster Start: installiert Minecraft 26.2, Fabric, die Mods und das Paket Zaz Av Idez",  // first_run_hint
    "Dateien werden geprüft",  // checking_files
    "Minecraft läuft, {}",  // minecraft_running_as
    "{} aus dem Minecraft Launcher",  // launcher_account_name
    "{}: Sitzung abgelaufen, Minecraft Launcher einmal öffnen",  // launcher_session_expired
    "kein Konto im Minecraft Launcher gefunden",  // no_launcher_account
    "Arbeitsspeicher",  // memory
    "{} MB für das Spiel",  // memory_for_game
    "Fenster",  // window
    "Vollbild",  // fullscreen
    "Spiel",  // game
    "Ressourcenpaket Zaz Av Idez",  // resource_pack_toggle
    "Shader-Unterstützung (Iris)",  // shaders_toggle
    "Launcher nach dem Start geöffnet lassen",  // keep_open_toggle
    "Beim Start einem Server beitreten (leer lassen für das Hauptmenü)",  // quick_join_label
    "Erweitert",  // advanced
    "Zusätzliche JVM-Argumente",  // extra_jvm_arguments
    "Java-Pfad (leer = mitgeliefertes Java 25)",  // java_path_label
    "Dateien prüfen",  // verify_files
    "Spielordner öffnen",  // open_game_folder
    "Logs öffnen",  // open_logs
    "Mod-Ordner öffnen",  // open_mods_folder
    "Installierte Mods",  // installed_mods
    "WIRD INSTALLIERT",  // installing
    "Abbrechen",  // cancel
    "Dateien, die schon auf diesem PC liegen, werden kopiert, der Rest wird heruntergeladen.",  // install_copy_hint
    "{} von {} Dateien, {} geschrieben",  // install_progress
    "Sprache",  // language
    "Schriftart im Spiel",  // game_font
    "Schriftart im Launcher",  // launcher_font
    "Minecraft",  // minecraft_title
    "übernommen, auch im laufenden Spiel",  // applied_in_running_game
    "Spiel in {} ms als {} gestartet",  // game_started_as
    "Spiel nach {} geschlossen",  // game_closed_after
    "Spiel mit Code {} beendet, siehe Optionen, Logs öffnen",  // game_exited_with_code
    "das Spiel läuft bereits",  // game_already_running
    "VELKA CLIENT IST BEREITS OFFEN",  // already_open_title
    "Zuerst das andere Launcher-Fenster schließen, dann diesen Launcher neu starten.",  // already_open_hint
    "Schließen",  // close
    "bereit, {} geschrieben",  // ready_written
    "Installation fehlgeschlagen: {}",  // install_failed
    "Microsoft-Anmeldefenster geöffnet",  // sign_in_window_opened
    "Microsoft-Sitzung wird erneuert",  // refreshing_microsoft_session
    "Microsoft-Anmeldung öffnen",  // open_microsoft_login
    "1.  Die Microsoft-Anmeldung im Browser öffnen und anmelden.",  // login_step_1
    "2.  Am Ende bleibt die Seite leer. Die vollständige Adresse aus der Adressleiste kopieren.",  // login_step_2
    "3.  Unten einfügen und auf Abschließen drücken.",  // login_step_3
    "ABSCHLIESSEN",  // finish
    "WIRD ANGEMELDET",  // signing_in
    "MICROSOFT-ANMELDUNG",  // microsoft_sign_in
    "Das Spiel startet im Fenster und wechselt in den Vollbildmodus, sobald das Hauptmenü erscheint.",  // fullscreen_hint
    "Logs",  // logs
    "Leistung",  // performance
    "SPIEL BEENDEN",  // stop_game
    "Spiel beendet",  // game_stopped
    "im Spiel übernommen",  // applied_in_game
    "Launcher",  // launcher_section
    "Grafik",  // video_section
    "Gameplay",  // gameplay_section
    "Ton",  // sound_section
    "Mods",  // mods_section
    "Launcher schließen, wenn das Spiel beendet wird",  // close_on_game_exit
    "Automatisch dem letzten Server beitreten",  // auto_join_last
    "Log-Tracker öffnen, wenn das Spiel abstürzt",  // open_logs_on_crash
    "Prozesspriorität beim Laden senken",  // priority_drop
    "Für den PC freigehaltene CPU-Threads: {}",  // cpu_reserve
    "Ladeanimation",  // loading_animation
    "Tavrin-Wasserzeichen",  // watermark
    "Garbage Collector",  // garbage_collector
    "Launcher-Größe: {}%",  // launcher_size
    "Sichtweite: {}",  // render_distance
    "Simulationsdistanz: {}",  // simulation_distance
    "Max. FPS: {}",  // max_fps
    "unbegrenzt",  // unlimited
    "VSync",  // vsync
    "GUI-Größe: {}",  // gui_scale
    "automatisch",  // auto_value
    "Sichtfeld (FOV): {}",  // fov
    "Helligkeit: {}%",  // brightness
    "Partikel",  // particles
    "Alle",  // particles_all
    "Verringert",  // particles_decreased
    "Minimal",  // particles_minimal
    "Wolken",  // clouds
    "Aus",  // clouds_off
    "Schnell",  // clouds_fast
    "Schön",  // clouds_fancy
    "Biomübergang: {}",  // biome_blend
    "Objektentfernung: {}%",  // entity_distance
    "Mipmap-Stufen: {}",  // mipmap_levels
    "Objektschatten",  // entity_shadows
    "Vignettierung",  // vignette
    "Gehbewegung",  // view_bobbing
    "Verzerrungseffekte: {}%",  // distortion_effects
    "Sichtfeldeffekte: {}%",  // fov_effects
    "Untertitel",  // subtitles
    "Automatisch springen",  // auto_jump
    "Sprinten umschalten",  // toggle_sprint
    "Schleichen umschalten",  // toggle_sneak
    "Direkte Mauseingabe",  // raw_mouse_input
    "Mausempfindlichkeit: {}%",  // mouse_sensitivity
    "Gesamtlautstärke: {}%",  // master_volume
    "Musik: {}%",  // music
    "Chat-Deckkraft: {}%",  // chat_opacity
    "Blitzlichter ausblenden",  // hide_lightning_flashes
    "Änderungen hier gelten sofort im laufenden Spiel.",  // live_options_hint
    "Simple Voice Chat",  // simple_voice_chat
    "Kontowechsler im Spiel",  // account_switcher
    "Konten aus anderen Launchern importieren",  // import_accounts
    "Kopiert die Konten des Kontowechslers aus dem Minecraft Launcher oder aus Modrinth, nur auf Knopfdruck.",  // import_accounts_hint
    "Velka Client hat schon Konten. Durch die aus {} ersetzen? Die jetzigen werden als Sicherung behalten.",  // import_would_replace
    "Ersetzen",  // replace
    "Konten aus {} importiert.",  // import_done
    "Keine Konten in anderen Launchern gefunden.",  // import_nothing_found
    "Import fehlgeschlagen: {}",  // import_failed
    "Zuerst das Spiel schließen.",  // close_game_first
    "Nvidium (nur NVIDIA-Karten)",  // nvidium
    "More Culling",  // more_culling
    "Dynamic FPS (weniger Last ohne Fokus)",  // dynamic_fps
    "Änderungen an Mods werden vor dem nächsten Start in den Mod-Ordner übernommen.",  // mods_change_hint
    "LEISTUNGSTEST",  // performance_check
    "CPU",  // cpu
    "GPU",  // gpu
    "Arbeitsspeicher",  // perf_memory
    "Freier Speicherplatz",  // free_disk
    "System",  // system
    "Spielprozess",  // game_process
    "Letzter Start bis zum Hauptmenü",  // last_start_time
    "CPU-Last",  // cpu_load
    "läuft nicht",  // not_running
    "Bewertung",  // score
    "Tipps",  // tips
    "unbekannt",  // unknown
    "wird gemessen",  // measuring
    "Ausgezeichnet",  // excellent
    "Gut",  // good
    "OK",  // ok
    "Schwach",  // weak
    "Der Arbeitsspeicher für das Spiel liegt über der Hälfte des RAM dieses PCs. Auf {} MB senken.",  // tip_memory_above_half
    "Dieser PC hat reichlich RAM. 4096 MB für das Spiel sind schneller.",  // tip_plenty_of_ram
    "Dem Spiel werden zu viele CPU-Threads vorenthalten. Die für den PC freigehaltenen Threads auf {} setzen.",  // tip_cpu_reserve
    "Sichtweite {} ist hoch für diesen PC. 8 ist ein guter Anfang.",  // tip_render_distance
    "VSync ist an. Für mehr FPS ausschalten.",  // tip_vsync
    "Max. FPS liegt unter 60. Höher stellen.",  // tip_max_fps
    "Nvidium funktioniert nur mit NVIDIA-Karten. Unter Mods ausschalten.",  // tip_nvidium
    "Shader sind an, aber dieser PC ist schwach. Shader ausschalten.",  // tip_shaders
    "Weniger als 2 GB frei auf dem Laufwerk des Spiels.",  // tip_free_disk
    "Weniger als 4 CPU-Threads. Sichtweite höchstens auf 6 stellen.",  // tip_few_threads
    "Alles passt zu diesem PC.",  // tip_all_fine
    "LOG-TRACKER",  // log_tracker
    "Server",  // servers
    "alle Sitzungen",  // all_sessions
    "Menü / Einzelspieler",  // menu_singleplayer
    "Suche: lag, kick, error, chat:, from:Name, \"genaue Wörter\", -nicht",  // log_search_hint
    "{} von {} Zeilen passen",  // matching_lines
    "nichts gefunden",  // nothing_found
    "Neu scannen",  // rescan
    "Ergebnisse kopieren",  // copy_results
    "kopiert",  // copied
    "Wörter finden Zeilen, die sie alle enthalten. a|b bedeutet eines von beiden. -wort blendet Zeilen aus. Filter: level:error, chat:, from:Name, after:17:30, before:18:00.",  // log_search_help
    "{} Sitzungen, {} Zeilen",  // sessions_and_lines
    "Noch keine Logs. Das Spiel einmal starten.",  // no_logs_yet
    "Der Launcher erkennt, zu welchem Server jeder Teil eines Logs gehört.",  // log_tracker_hint
    "das Spiel ist abgestürzt (Exit-Code {}), Logs geöffnet",  // game_crashed
    "EINSTELLUNGEN",  // settings
    "Velka Client beenden",  // quit
    "Spiel beim Öffnen des Launchers vorladen",  // preload_toggle
    "Automatisch: an ab 8 GB Arbeitsspeicher. STARTEN öffnet das Spiel dann sofort.",  // preload_hint
    "WIRD GELADEN",  // loading
    "wird vorbereitet",  // preparing
    "bereit",  // ready
    "ESC zum Abbrechen",  // esc_to_cancel
}};

}  // namespace velka
