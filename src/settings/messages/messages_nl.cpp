#include "settings/messages/message_columns.h"

namespace velka {

// Dutch.
const MessageColumn dutch_messages = {{
    "STARTEN",  // launch
    "INSTALLEREN",  // install
    "CONTROLEREN",  // checking
    "ACTIEF",  // running
    "Opties",  // options
    "Opties sluiten",  // close_options
    "LAUNCHER-BÈTA",  // launcher_beta
    "Offline",  // offline
    "Microsoft",  // microsoft
    "Account",  // account
    "Launcheraccount",  // launcher_account
    "gebruikersnaam",  // username_hint
    "Inloggen met Microsoft",  // sign_in_with_microsoft
    "Account wisselen",  // switch_account
    "Uitloggen",  // sign_out
    "ingelogd",  // signed_in
    "verlopen",  // expired
    "wordt vernieuwd",  // refreshing
    "inlogvenster open",  // sign_in_window_open
    "rond het inloggen af in het Microsoft-venster",  // finish_sign_in_hint
    "Offline werkt op cracked servers en in singleplayer.",  // offline_hint
    "Opent het Microsoft-inlogvenster. Je blijft ingelogd op deze PC. In het spel wissel je ook van account met de knop Accounts.",  // microsoft_hint
    "Gebruikt de sessie van de officiële launcher zolang die geldig is.",  // launcher_account_hint
    "klaar   Java {}   {} MB",  // ready_java_memory
    "eerste start: installeert Minecraft 26.2, Fabric, de mods en het pakket Zaz Av Idez",  // first_run_hint
    "bestanden worden gecontroleerd",  // checking_files
    "Minecraft draait, {}",  // minecraft_running_as
    "{} uit de Minecraft Launcher",  // launcher_account_name
    "{}: sessie verlopen, open de Minecraft Launcher één keer",  // launcher_session_expired
    "geen account gevonden in de Minecraft Launcher",  // no_launcher_account
    "Geheugen",  // memory
    "{} MB voor het spel",  // memory_for_game
    "Venster",  // window
    "Volledig scherm",  // fullscreen
    "Spel",  // game
    "Bronpakket Zaz Av Idez",  // resource_pack_toggle
    "Shaderondersteuning (Iris)",  // shaders_toggle
    "Launcher open laten na het starten",  // keep_open_toggle
    "Bij het starten met een server verbinden (leeg laten voor het hoofdmenu)",  // quick_join_label
    "Geavanceerd",  // advanced
    "Extra JVM-argumenten",  // extra_jvm_arguments
    "Java-pad (leeg = meegeleverde Java 25)",  // java_path_label
    "Bestanden controleren",  // verify_files
    "Spelmap openen",  // open_game_folder
    "Logs openen",  // open_logs
    "Modmap openen",  // open_mods_folder
    "Geïnstalleerde mods",  // installed_mods
    "BEZIG MET INSTALLEREN",  // installing
    "Annuleren",  // cancel
    "Bestanden die al op deze PC staan worden gekopieerd, de rest wordt gedownload.",  // install_copy_hint
    "{} van {} bestanden, {} geschreven",  // install_progress
    "Taal",  // language
    "Lettertype van het spel",  // game_font
    "Lettertype van de launcher",  // launcher_font
    "Minecraft",  // minecraft_title
    "toegepast, ook in het lopende spel",  // applied_in_running_game
    "spel in {} ms gestart als {}",  // game_started_as
    "spel gesloten na {}",  // game_closed_after
    "spel afgesloten met code {}, zie Opties, Logs openen",  // game_exited_with_code
    "het spel draait al",  // game_already_running
    "VELKA CLIENT IS AL OPEN",  // already_open_title
    "Sluit eerst het andere launchervenster en start deze daarna opnieuw.",  // already_open_hint
    "Sluiten",  // close
    "klaar, {} geschreven",  // ready_written
    "installatie mislukt: {}",  // install_failed
    "Microsoft-inlogvenster geopend",  // sign_in_window_opened
    "Microsoft-sessie wordt vernieuwd",  // refreshing_microsoft_session
    "Microsoft-inlogpagina openen",  // open_microsoft_login
    "1.  Open de Microsoft-inlogpagina in je browser en log in.",  // login_step_1
    "2.  De pagina blijft uiteindelijk leeg. Kopieer het volledige adres uit de adresbalk.",  // login_step_2
    "3.  Plak het hieronder en druk op Voltooien.",  // login_step_3
    "VOLTOOIEN",  // finish
    "BEZIG MET INLOGGEN",  // signing_in
    "INLOGGEN BIJ MICROSOFT",  // microsoft_sign_in
    "Het spel start in een venster en gaat naar volledig scherm zodra het hoofdmenu verschijnt.",  // fullscreen_hint
    "Logs",  // logs
    "Prestaties",  // performance
    "SPEL STOPPEN",  // stop_game
    "spel gestopt",  // game_stopped
    "toegepast in het spel",  // applied_in_game
    "Launcher",  // launcher_section
    "Beeld",  // video_section
    "Gameplay",  // gameplay_section
    "Geluid",  // sound_section
    "Mods",  // mods_section
    "Launcher sluiten wanneer het spel sluit",  // close_on_game_exit
    "Automatisch verbinden met de laatste server",  // auto_join_last
    "Logtracker openen als het spel crasht",  // open_logs_on_crash
    "Procesprioriteit verlagen tijdens het laden",  // priority_drop
    "Vrijgehouden CPU-threads voor de PC: {}",  // cpu_reserve
    "Laadanimatie",  // loading_animation
    "Tavrin-watermerk",  // watermark
    "Garbage collector",  // garbage_collector
    "Launchergrootte: {}%",  // launcher_size
    "Weergavebereik: {}",  // render_distance
    "Simulatieafstand: {}",  // simulation_distance
    "Max. FPS: {}",  // max_fps
    "onbeperkt",  // unlimited
    "VSync",  // vsync
    "GUI-schaal: {}",  // gui_scale
    "automatisch",  // auto_value
    "Gezichtsveld (FOV): {}",  // fov
    "Helderheid: {}%",  // brightness
    "Deeltjes",  // particles
    "Alle",  // particles_all
    "Verminderd",  // particles_decreased
    "Minimaal",  // particles_minimal
    "Wolken",  // clouds
    "Uit",  // clouds_off
    "Snel",  // clouds_fast
    "Fraai",  // clouds_fancy
    "Klimaatovergang: {}",  // biome_blend
    "Entiteitsafstand: {}%",  // entity_distance
    "Mipmapniveaus: {}",  // mipmap_levels
    "Entiteitsschaduwen",  // entity_shadows
    "Vignette",  // vignette
    "Loopbeweging",  // view_bobbing
    "Vervormingseffecten: {}%",  // distortion_effects
    "Gezichtsveldeffecten: {}%",  // fov_effects
    "Ondertiteling",  // subtitles
    "Automatisch springen",  // auto_jump
    "Sprinten omschakelen",  // toggle_sprint
    "Sluipen omschakelen",  // toggle_sneak
    "Onbewerkte muisinvoer",  // raw_mouse_input
    "Muisgevoeligheid: {}%",  // mouse_sensitivity
    "Hoofdvolume: {}%",  // master_volume
    "Muziek: {}%",  // music
    "Chatdekking: {}%",  // chat_opacity
    "Bliksemflitsen verbergen",  // hide_lightning_flashes
    "Wijzigingen hier gelden meteen in het lopende spel.",  // live_options_hint
    "Simple Voice Chat",  // simple_voice_chat
    "Accountwisselaar in het spel",  // account_switcher
    "Accounts importeren uit andere launchers",  // import_accounts
    "Kopieert de accounts van de accountwisselaar uit de Minecraft Launcher of Modrinth, alleen als je erop drukt.",  // import_accounts_hint
    "Velka Client heeft al accounts. Vervangen door die uit {}? De huidige worden als back-up bewaard.",  // import_would_replace
    "Vervangen",  // replace
    "Accounts uit {} geïmporteerd.",  // import_done
    "Geen accounts gevonden in andere launchers.",  // import_nothing_found
    "Importeren mislukt: {}",  // import_failed
    "Sluit eerst het spel.",  // close_game_first
    "Nvidium (alleen NVIDIA-kaarten)",  // nvidium
    "More Culling",  // more_culling
    "Dynamic FPS (minder belasting zonder focus)",  // dynamic_fps
    "Wijzigingen aan mods worden vóór de volgende start in de modmap verwerkt.",  // mods_change_hint
    "PRESTATIETEST",  // performance_check
    "CPU",  // cpu
    "GPU",  // gpu
    "Geheugen",  // perf_memory
    "Vrije schijfruimte",  // free_disk
    "Systeem",  // system
    "Spelproces",  // game_process
    "Laatste start tot hoofdmenu",  // last_start_time
    "CPU-belasting",  // cpu_load
    "draait niet",  // not_running
    "Score",  // score
    "Tips",  // tips
    "onbekend",  // unknown
    "wordt gemeten",  // measuring
    "Uitstekend",  // excellent
    "Goed",  // good
    "OK",  // ok
    "Zwak",  // weak
    "Het geheugen voor het spel is meer dan de helft van het RAM van deze PC. Verlaag het naar {} MB.",  // tip_memory_above_half
    "Deze PC heeft ruim voldoende RAM. 4096 MB voor het spel is sneller.",  // tip_plenty_of_ram
    "Er worden te veel CPU-threads bij het spel weggehouden. Zet de vrijgehouden threads voor de PC op {}.",  // tip_cpu_reserve
    "Weergavebereik {} is hoog voor deze PC. 8 is een goed begin.",  // tip_render_distance
    "VSync staat aan. Zet het uit voor meer FPS.",  // tip_vsync
    "Max. FPS staat onder 60. Zet het hoger.",  // tip_max_fps
    "Nvidium werkt alleen op NVIDIA-kaarten. Zet het uit bij Mods.",  // tip_nvidium
    "Shaders staan aan, maar deze PC is zwak. Zet ze uit.",  // tip_shaders
    "Minder dan 2 GB vrij op de schijf van het spel.",  // tip_free_disk
    "Minder dan 4 CPU-threads. Houd het weergavebereik op 6 of lager.",  // tip_few_threads
    "Alles past bij deze PC.",  // tip_all_fine
    "LOGTRACKER",  // log_tracker
    "Servers",  // servers
    "alle sessies",  // all_sessions
    "menu / singleplayer",  // menu_singleplayer
    "zoeken: lag, kick, error, chat:, from:Naam, \"exacte woorden\", -niet",  // log_search_hint
    "{} van {} regels komen overeen",  // matching_lines
    "niets gevonden",  // nothing_found
    "Opnieuw scannen",  // rescan
    "Resultaten kopiëren",  // copy_results
    "gekopieerd",  // copied
    "Woorden vinden regels die ze allemaal bevatten. a|b betekent een van beide. -woord verbergt regels. Filters: level:error, chat:, from:Naam, after:17:30, before:18:00.",  // log_search_help
    "{} sessies, {} regels",  // sessions_and_lines
    "Nog geen logs. Start het spel één keer.",  // no_logs_yet
    "De launcher registreert bij welke server elk deel van een log hoort.",  // log_tracker_hint
    "het spel is gecrasht (afsluitcode {}), logs geopend",  // game_crashed
    "INSTELLINGEN",  // settings
    "Velka Client afsluiten",  // quit
    "Spel vooraf laden bij het openen van de launcher",  // preload_toggle
    "Automatisch: aan vanaf 8 GB geheugen. STARTEN opent het spel dan meteen.",  // preload_hint
    "LADEN",  // loading
    "wordt voorbereid",  // preparing
    "klaar",  // ready
    "ESC om te annuleren",  // esc_to_cancel
}};

}  // namespace velka
