#include "settings/messages/message_columns.h"

namespace velka {

// Spanish (Spain).
const MessageColumn spanish_messages = {{
    "JUGAR",  // launch
    "INSTALAR",  // install
    "COMPROBANDO",  // checking
    "EN EJECUCIÓN",  // running
    "Opciones",  // options
    "Cerrar opciones",  // close_options
    "LAUNCHER BETA",  // launcher_beta
    "Sin conexión",  // offline
    "Microsoft",  // microsoft
    "Cuenta",  // account
    "Cuenta del launcher",  // launcher_account
    "nombre de usuario",  // username_hint
    "Iniciar sesión con Microsoft",  // sign_in_with_microsoft
    "Cambiar de cuenta",  // switch_account
    "Cerrar sesión",  // sign_out
    "sesión iniciada",  // signed_in
    "sesión caducada",  // expired
    "renovando",  // refreshing
    "ventana de inicio de sesión abierta",  // sign_in_window_open
    "termina de iniciar sesión en la ventana de Microsoft",  // finish_sign_in_hint
    "El modo sin conexión funciona en servidores no premium y en modo un jugador.",  // offline_hint
    "Abre la ventana de inicio de sesión de Microsoft. La sesión se mantiene en este PC. En el juego, el botón Cuentas también permite cambiar de cuenta.",  // microsoft_hint
    "Reutiliza la sesión del launcher oficial mientras sea válida.",  // launcher_account_hint
    "listo   Java {}   {} MB",  // ready_java_memory
    "primer inicio: instala Minecraft 26.2, Fabric, los mods y el paquete Zaz Av Idez",  // first_run_hint
    "comprobando archivos",  // checking_files
    "Minecraft en ejecución, {}",  // minecraft_running_as
    "{} del Minecraft Launcher",  // launcher_account_name
    "{}: sesión caducada, abre el Minecraft Launcher una vez",  // launcher_session_expired
    "no se ha encontrado ninguna cuenta en el Minecraft Launcher",  // no_launcher_account
    "Memoria",  // memory
    "{} MB para el juego",  // memory_for_game
    "Ventana",  // window
    "Pantalla completa",  // fullscreen
    "Juego",  // game
    "Paquete de recursos Zaz Av Idez",  // resource_pack_toggle
    "Compatibilidad con shaders (Iris)",  // shaders_toggle
    "Mantener el launcher abierto tras iniciar el juego",  // keep_open_toggle
    "Entrar en un servidor al iniciar (déjalo vacío para ir al menú principal)",  // quick_join_label
    "Avanzado",  // advanced
    "Argumentos adicionales de la JVM",  // extra_jvm_arguments
    "Ruta de Java (vacío = Java 25 incluido)",  // java_path_label
    "Verificar archivos",  // verify_files
    "Abrir carpeta del juego",  // open_game_folder
    "Abrir registros",  // open_logs
    "Abrir carpeta de mods",  // open_mods_folder
    "Mods instalados",  // installed_mods
    "INSTALANDO",  // installing
    "Cancelar",  // cancel
    "Los archivos que ya están en este PC se copian y el resto se descarga.",  // install_copy_hint
    "{} de {} archivos, {} escritos",  // install_progress
    "Idioma",  // language
    "Fuente del juego",  // game_font
    "Fuente del launcher",  // launcher_font
    "Minecraft",  // minecraft_title
    "aplicado, también en el juego abierto",  // applied_in_running_game
    "juego iniciado en {} ms como {}",  // game_started_as
    "juego cerrado tras {}",  // game_closed_after
    "el juego se ha cerrado con el código {}, mira Opciones, Abrir registros",  // game_exited_with_code
    "el juego ya está abierto",  // game_already_running
    "VELKA CLIENT YA ESTÁ ABIERTO",  // already_open_title
    "Cierra primero la otra ventana del launcher y vuelve a abrir este.",  // already_open_hint
    "Cerrar",  // close
    "listo, {} escritos",  // ready_written
    "error en la instalación: {}",  // install_failed
    "ventana de inicio de sesión de Microsoft abierta",  // sign_in_window_opened
    "renovando la sesión de Microsoft",  // refreshing_microsoft_session
    "Abrir inicio de sesión de Microsoft",  // open_microsoft_login
    "1.  Abre el inicio de sesión de Microsoft en tu navegador e inicia sesión.",  // login_step_1
    "2.  La página se queda en blanco. Copia la dirección completa de la barra de direcciones.",  // login_step_2
    "3.  Pégala abajo y pulsa Finalizar.",  // login_step_3
    "FINALIZAR",  // finish
    "INICIANDO SESIÓN",  // signing_in
    "INICIO DE SESIÓN DE MICROSOFT",  // microsoft_sign_in
    "El juego se inicia en una ventana y pasa a pantalla completa cuando aparece el menú principal.",  // fullscreen_hint
    "Registros",  // logs
    "Rendimiento",  // performance
    "DETENER EL JUEGO",  // stop_game
    "juego detenido",  // game_stopped
    "aplicado en el juego",  // applied_in_game
    "Launcher",  // launcher_section
    "Gráficos",  // video_section
    "Jugabilidad",  // gameplay_section
    "Sonido",  // sound_section
    "Mods",  // mods_section
    "Cerrar el launcher al cerrar el juego",  // close_on_game_exit
    "Entrar automáticamente en el último servidor",  // auto_join_last
    "Abrir el seguimiento de registros si el juego falla",  // open_logs_on_crash
    "Bajar la prioridad del proceso durante la carga",  // priority_drop
    "Hilos de CPU reservados para el PC: {}",  // cpu_reserve
    "Animación de carga",  // loading_animation
    "Marca de agua de Tavrin",  // watermark
    "Recolector de basura",  // garbage_collector
    "Tamaño del launcher: {}%",  // launcher_size
    "Distancia de renderizado: {}",  // render_distance
    "Distancia de simulación: {}",  // simulation_distance
    "Máximos FPS: {}",  // max_fps
    "sin límite",  // unlimited
    "VSync",  // vsync
    "Tamaño de interfaz: {}",  // gui_scale
    "auto",  // auto_value
    "FOV: {}",  // fov
    "Brillo: {}%",  // brightness
    "Partículas",  // particles
    "Todas",  // particles_all
    "Reducidas",  // particles_decreased
    "Mínimas",  // particles_minimal
    "Nubes",  // clouds
    "NO",  // clouds_off
    "Rápidas",  // clouds_fast
    "Detalladas",  // clouds_fancy
    "Transición de biomas: {}",  // biome_blend
    "Distancia de entidades: {}%",  // entity_distance
    "Nivel de mipmap: {}",  // mipmap_levels
    "Sombras de entidades",  // entity_shadows
    "Viñeta",  // vignette
    "Balanceo",  // view_bobbing
    "Efectos de distorsión: {}%",  // distortion_effects
    "Efectos del FOV: {}%",  // fov_effects
    "Subtítulos",  // subtitles
    "Salto automático",  // auto_jump
    "Correr: Alternar",  // toggle_sprint
    "Agacharse: Alternar",  // toggle_sneak
    "Entrada directa del ratón",  // raw_mouse_input
    "Sensibilidad del ratón: {}%",  // mouse_sensitivity
    "Volumen general: {}%",  // master_volume
    "Música: {}%",  // music
    "Opacidad de chat: {}%",  // chat_opacity
    "Ocultar relámpagos",  // hide_lightning_flashes
    "Los cambios de aquí se aplican al instante en el juego abierto.",  // live_options_hint
    "Simple Voice Chat",  // simple_voice_chat
    "Selector de cuentas en el juego",  // account_switcher
    "Importar cuentas de otros launchers",  // import_accounts
    "Copia las cuentas del selector de cuentas desde el Minecraft Launcher o Modrinth, solo cuando lo pulsas.",  // import_accounts_hint
    "Velka Client ya tiene cuentas. ¿Reemplazarlas por las de {}? Las actuales se guardan como copia de seguridad.",  // import_would_replace
    "Reemplazar",  // replace
    "Cuentas importadas de {}.",  // import_done
    "No se han encontrado cuentas en otros launchers.",  // import_nothing_found
    "Error al importar: {}",  // import_failed
    "Cierra primero el juego.",  // close_game_first
    "Nvidium (solo tarjetas NVIDIA)",  // nvidium
    "More Culling",  // more_culling
    "Dynamic FPS (menos carga en segundo plano)",  // dynamic_fps
    "Al cambiar un mod, la carpeta de mods se actualiza antes del próximo inicio.",  // mods_change_hint
    "ANÁLISIS DE RENDIMIENTO",  // performance_check
    "CPU",  // cpu
    "GPU",  // gpu
    "Memoria",  // perf_memory
    "Espacio libre en disco",  // free_disk
    "Sistema",  // system
    "Proceso del juego",  // game_process
    "Último inicio hasta el menú principal",  // last_start_time
    "Carga de CPU",  // cpu_load
    "no iniciado",  // not_running
    "Puntuación",  // score
    "Consejos",  // tips
    "desconocido",  // unknown
    "midiendo",  // measuring
    "Excelente",  // excellent
    "Buena",  // good
    "Aceptable",  // ok
    "Baja",  // weak
    "La memoria del juego supera la mitad de la RAM del PC. Bájala a {} MB.",  // tip_memory_above_half
    "Este PC tiene RAM de sobra. Con 4096 MB para el juego irá más rápido.",  // tip_plenty_of_ram
    "Se le quitan demasiados hilos de CPU al juego. Pon los hilos reservados para el PC en {}.",  // tip_cpu_reserve
    "Una distancia de renderizado de {} es alta para este PC. 8 es un buen punto de partida.",  // tip_render_distance
    "La VSync está activada. Desactívala para tener más FPS.",  // tip_vsync
    "Los FPS máximos están por debajo de 60. Súbelos.",  // tip_max_fps
    "Nvidium solo funciona con tarjetas NVIDIA. Desactívalo en Mods.",  // tip_nvidium
    "Los shaders están activados, pero este PC es poco potente. Desactívalos.",  // tip_shaders
    "Menos de 2 GB libres en la unidad del juego.",  // tip_free_disk
    "Menos de 4 hilos de CPU. Mantén la distancia de renderizado en 6 o menos.",  // tip_few_threads
    "Todo está ajustado a este PC.",  // tip_all_fine
    "SEGUIMIENTO DE REGISTROS",  // log_tracker
    "Servidores",  // servers
    "todas las sesiones",  // all_sessions
    "menú / un jugador",  // menu_singleplayer
    "buscar: lag, kick, error, chat:, from:Nombre, \"palabras exactas\", -no",  // log_search_hint
    "{} de {} líneas coincidentes",  // matching_lines
    "sin resultados",  // nothing_found
    "Volver a analizar",  // rescan
    "Copiar resultados",  // copy_results
    "copiado",  // copied
    "Se muestran las líneas que contienen todas las palabras. a|b significa a o b. -palabra oculta las líneas que la contienen. Filtros: level:error, chat:, from:Nombre, after:17:30, before:18:00.",  // log_search_help
    "{} sesiones, {} líneas",  // sessions_and_lines
    "Aún no hay registros. Inicia el juego una vez.",  // no_logs_yet
    "El launcher detecta a qué servidor corresponde cada parte de un registro.",  // log_tracker_hint
    "el juego ha fallado (código de salida {}), registros abiertos",  // game_crashed
    "AJUSTES",  // settings
    "Salir de Velka Client",  // quit
    "Precargar el juego al abrir el launcher",  // preload_toggle
    "Auto: se activa con 8 GB de memoria o más. Así, JUGAR abre el juego al instante.",  // preload_hint
    "CARGANDO",  // loading
    "preparando",  // preparing
    "listo",  // ready
    "ESC para cancelar",  // esc_to_cancel
}};

}  // namespace velka
