#include "settings/messages/message_columns.h"

namespace velka {

// French.
const MessageColumn french_messages = {{
    "LANCER",  // launch
    "INSTALLER",  // install
    "VÉRIFICATION",  // checking
    "EN COURS",  // running
    "Options",  // options
    "Fermer les options",  // close_options
    "LAUNCHER BÊTA",  // launcher_beta
    "Hors ligne",  // offline
    "Microsoft",  // microsoft
    "Compte",  // account
    "Compte du launcher",  // launcher_account
    "pseudo",  // username_hint
    "Se connecter avec Microsoft",  // sign_in_with_microsoft
    "Changer de compte",  // switch_account
    "Se déconnecter",  // sign_out
    "connecté",  // signed_in
    "session expirée",  // expired
    "actualisation",  // refreshing
    "fenêtre de connexion ouverte",  // sign_in_window_open
    "terminez la connexion dans la fenêtre Microsoft",  // finish_sign_in_hint
    "Le mode hors ligne fonctionne sur les serveurs crackés et en solo.",  // offline_hint
    "Ouvre la fenêtre de connexion Microsoft. La connexion est conservée sur ce PC. En jeu, le bouton Comptes permet aussi de changer de compte.",  // microsoft_hint
    "Réutilise la session du launcher officiel tant qu'elle est valide.",  // launcher_account_hint
    "prêt   Java {}   {} Mo",  // ready_java_memory
    "premier lancement : installe Minecraft 26.2, Fabric, les mods et le pack Zaz Av Idez",  // first_run_hint
    "vérification des fichiers",  // checking_files
    "Minecraft est lancé, {}",  // minecraft_running_as
    "{} du Minecraft Launcher",  // launcher_account_name
    "{} : session expirée, ouvrez le Minecraft Launcher une fois",  // launcher_session_expired
    "aucun compte trouvé dans le Minecraft Launcher",  // no_launcher_account
    "Mémoire",  // memory
    "{} Mo pour le jeu",  // memory_for_game
    "Fenêtre",  // window
    "Plein écran",  // fullscreen
    "Jeu",  // game
    "Pack de ressources Zaz Av Idez",  // resource_pack_toggle
    "Prise en charge des shaders (Iris)",  // shaders_toggle
    "Garder le launcher ouvert après le lancement",  // keep_open_toggle
    "Rejoindre un serveur au lancement (laisser vide pour le menu principal)",  // quick_join_label
    "Avancé",  // advanced
    "Arguments JVM supplémentaires",  // extra_jvm_arguments
    "Chemin de Java (vide = Java 25 intégré)",  // java_path_label
    "Vérifier les fichiers",  // verify_files
    "Ouvrir le dossier du jeu",  // open_game_folder
    "Ouvrir les journaux",  // open_logs
    "Ouvrir le dossier des mods",  // open_mods_folder
    "Mods installés",  // installed_mods
    "INSTALLATION",  // installing
    "Annuler",  // cancel
    "Les fichiers déjà présents sur ce PC sont copiés, le reste est téléchargé.",  // install_copy_hint
    "{} sur {} fichiers, {} écrits",  // install_progress
    "Langue",  // language
    "Police du jeu",  // game_font
    "Police du launcher",  // launcher_font
    "Minecraft",  // minecraft_title
    "appliqué, y compris dans le jeu en cours",  // applied_in_running_game
    "jeu lancé en {} ms en tant que {}",  // game_started_as
    "jeu fermé après {}",  // game_closed_after
    "le jeu s'est fermé avec le code {}, voir Options, Ouvrir les journaux",  // game_exited_with_code
    "le jeu est déjà lancé",  // game_already_running
    "VELKA CLIENT EST DÉJÀ OUVERT",  // already_open_title
    "Fermez d'abord l'autre fenêtre du launcher, puis relancez celui-ci.",  // already_open_hint
    "Fermer",  // close
    "prêt, {} écrits",  // ready_written
    "échec de l'installation : {}",  // install_failed
    "fenêtre de connexion Microsoft ouverte",  // sign_in_window_opened
    "actualisation de la session Microsoft",  // refreshing_microsoft_session
    "Ouvrir la page de connexion Microsoft",  // open_microsoft_login
    "1.  Ouvrez la page de connexion Microsoft dans votre navigateur et connectez-vous.",  // login_step_1
    "2.  La page finit par s'afficher vide. Copiez l'adresse complète depuis la barre d'adresse.",  // login_step_2
    "3.  Collez-la ci-dessous et appuyez sur Terminer.",  // login_step_3
    "TERMINER",  // finish
    "CONNEXION EN COURS",  // signing_in
    "CONNEXION MICROSOFT",  // microsoft_sign_in
    "Le jeu démarre en fenêtre et passe en plein écran une fois le menu principal affiché.",  // fullscreen_hint
    "Journaux",  // logs
    "Performances",  // performance
    "ARRÊTER LE JEU",  // stop_game
    "jeu arrêté",  // game_stopped
    "appliqué dans le jeu",  // applied_in_game
    "Launcher",  // launcher_section
    "Vidéo",  // video_section
    "Gameplay",  // gameplay_section
    "Son",  // sound_section
    "Mods",  // mods_section
    "Fermer le launcher quand le jeu se ferme",  // close_on_game_exit
    "Rejoindre automatiquement le dernier serveur",  // auto_join_last
    "Ouvrir le suivi des journaux si le jeu plante",  // open_logs_on_crash
    "Baisser la priorité du processus pendant le chargement",  // priority_drop
    "Threads CPU laissés au PC : {}",  // cpu_reserve
    "Animation de chargement",  // loading_animation
    "Filigrane Tavrin",  // watermark
    "Ramasse-miettes",  // garbage_collector
    "Taille du launcher : {}%",  // launcher_size
    "Distance d'affichage : {}",  // render_distance
    "Distance de simulation : {}",  // simulation_distance
    "FPS max : {}",  // max_fps
    "illimité",  // unlimited
    "VSync",  // vsync
    "Taille de l'interface : {}",  // gui_scale
    "auto",  // auto_value
    "FOV : {}",  // fov
    "Luminosité : {}%",  // brightness
    "Particules",  // particles
    "Toutes",  // particles_all
    "Réduites",  // particles_decreased
    "Minimales",  // particles_minimal
    "Nuages",  // clouds
    "Non",  // clouds_off
    "Rapides",  // clouds_fast
    "Détaillés",  // clouds_fancy
    "Fondu de biomes : {}",  // biome_blend
    "Distance des entités : {}%",  // entity_distance
    "Niveaux de détails : {}",  // mipmap_levels
    "Ombre des entités",  // entity_shadows
    "Vignettage",  // vignette
    "Mouvement de tête",  // view_bobbing
    "Effets de distorsion : {}%",  // distortion_effects
    "Effets de FOV : {}%",  // fov_effects
    "Sous-titres",  // subtitles
    "Saut automatique",  // auto_jump
    "Courir : Basculer",  // toggle_sprint
    "S'accroupir : Basculer",  // toggle_sneak
    "Entrée brute de la souris",  // raw_mouse_input
    "Sensibilité de la souris : {}%",  // mouse_sensitivity
    "Volume principal : {}%",  // master_volume
    "Musique : {}%",  // music
    "Opacité du tchat : {}%",  // chat_opacity
    "Cacher les flashs",  // hide_lightning_flashes
    "Les modifications faites ici s'appliquent immédiatement au jeu en cours.",  // live_options_hint
    "Simple Voice Chat",  // simple_voice_chat
    "Sélecteur de compte en jeu",  // account_switcher
    "Importer les comptes d'autres launchers",  // import_accounts
    "Copie les comptes du sélecteur de compte depuis le Minecraft Launcher ou Modrinth, uniquement lorsque vous cliquez ici.",  // import_accounts_hint
    "Velka Client a déjà des comptes. Les remplacer par ceux de {} ? Les comptes actuels sont gardés en sauvegarde.",  // import_would_replace
    "Remplacer",  // replace
    "Comptes importés depuis {}.",  // import_done
    "Aucun compte trouvé dans les autres launchers.",  // import_nothing_found
    "Échec de l'importation : {}",  // import_failed
    "Fermez d'abord le jeu.",  // close_game_first
    "Nvidium (cartes NVIDIA uniquement)",  // nvidium
    "More Culling",  // more_culling
    "Dynamic FPS (moins de charge en arrière-plan)",  // dynamic_fps
    "Modifier un mod met à jour le dossier des mods avant le prochain lancement.",  // mods_change_hint
    "ANALYSE DES PERFORMANCES",  // performance_check
    "CPU",  // cpu
    "GPU",  // gpu
    "Mémoire",  // perf_memory
    "Espace disque libre",  // free_disk
    "Système",  // system
    "Processus du jeu",  // game_process
    "Dernier lancement jusqu'au menu principal",  // last_start_time
    "Charge CPU",  // cpu_load
    "non lancé",  // not_running
    "Score",  // score
    "Conseils",  // tips
    "inconnu",  // unknown
    "mesure en cours",  // measuring
    "Excellent",  // excellent
    "Bon",  // good
    "Correct",  // ok
    "Faible",  // weak
    "La mémoire du jeu dépasse la moitié de la RAM du PC. Baissez-la à {} Mo.",  // tip_memory_above_half
    "Ce PC a beaucoup de RAM. Avec 4096 Mo pour le jeu, c'est plus rapide.",  // tip_plenty_of_ram
    "Trop de threads CPU sont retirés au jeu. Réglez les threads laissés au PC sur {}.",  // tip_cpu_reserve
    "Une distance d'affichage de {} est élevée pour ce PC. 8 est un bon point de départ.",  // tip_render_distance
    "La VSync est activée. Désactivez-la pour plus de FPS.",  // tip_vsync
    "Les FPS max sont inférieurs à 60. Augmentez-les.",  // tip_max_fps
    "Nvidium ne fonctionne qu'avec les cartes NVIDIA. Désactivez-le dans Mods.",  // tip_nvidium
    "Les shaders sont activés, mais ce PC est peu puissant. Désactivez-les.",  // tip_shaders
    "Moins de 2 Go libres sur le disque du jeu.",  // tip_free_disk
    "Moins de 4 threads CPU. Gardez la distance d'affichage à 6 ou moins.",  // tip_few_threads
    "Tout est adapté à ce PC.",  // tip_all_fine
    "SUIVI DES JOURNAUX",  // log_tracker
    "Serveurs",  // servers
    "toutes les sessions",  // all_sessions
    "menu / solo",  // menu_singleplayer
    "recherche : lag, kick, error, chat:, from:Nom, \"mots exacts\", -non",  // log_search_hint
    "{} lignes correspondantes sur {}",  // matching_lines
    "aucun résultat",  // nothing_found
    "Réanalyser",  // rescan
    "Copier les résultats",  // copy_results
    "copié",  // copied
    "Les lignes trouvées contiennent tous les mots saisis. a|b signifie a ou b. -mot masque les lignes qui le contiennent. Filtres : level:error, chat:, from:Nom, after:17:30, before:18:00.",  // log_search_help
    "{} sessions, {} lignes",  // sessions_and_lines
    "Aucun journal pour l'instant. Lancez le jeu une fois.",  // no_logs_yet
    "Le launcher repère à quel serveur appartient chaque partie d'un journal.",  // log_tracker_hint
    "le jeu a planté (code de sortie {}), journaux ouverts",  // game_crashed
    "PARAMÈTRES",  // settings
    "Quitter Velka Client",  // quit
    "Précharger le jeu à l'ouverture du launcher",  // preload_toggle
    "Auto : activé avec 8 Go de mémoire ou plus. LANCER ouvre alors le jeu instantanément.",  // preload_hint
    "CHARGEMENT",  // loading
    "préparation",  // preparing
    "prêt",  // ready
    "ÉCHAP pour annuler",  // esc_to_cancel
}};

}  // namespace velka
