#include "settings/messages/message_columns.h"

namespace velka {

// Ukrainian.
const MessageColumn ukrainian_messages = {{
    "ГРАТИ",  // launch
    "ВСТАНОВИТИ",  // install
    "ПЕРЕВІРКА",  // checking
    "ЗАПУЩЕНО",  // running
    "Налаштування",  // options
    "Закрити налаштування",  // close_options
    "БЕТА-ВЕРСІЯ ЛАУНЧЕРА",  // launcher_beta
    "Офлайн",  // offline
    "Microsoft",  // microsoft
    "Обліковий запис",  // account
    "Обліковий запис лаунчера",  // launcher_account
    "ім'я гравця",  // username_hint
    "Увійти через Microsoft",  // sign_in_with_microsoft
    "Змінити обліковий запис",  // switch_account
    "Вийти",  // sign_out
    "вхід виконано",  // signed_in
    "сесія минула",  // expired
    "оновлення",  // refreshing
    "вікно входу відкрито",  // sign_in_window_open
    "завершіть вхід у вікні Microsoft",  // finish_sign_in_hint
    "Офлайн-режим працює на піратських серверах і в одиночній грі.",  // offline_hint
    "Відкриває вікно входу Microsoft. Вхід зберігається на цьому ПК. Змінити обліковий запис можна й у грі — кнопкою «Облікові записи».",  // microsoft_hint
    "Використовує сесію офіційного лаунчера, доки вона чинна.",  // launcher_account_hint
    "готово   Java {}   {} МБ",  // ready_java_memory
    "перший запуск: встановить Minecraft 26.2, Fabric, моди й пакет ресурсів Zaz Av Idez",  // first_run_hint
    "перевірка файлів",  // checking_files
    "Minecraft запущено, {}",  // minecraft_running_as
    "{} з Minecraft Launcher",  // launcher_account_name
    "{}: сесія минула, відкрийте Minecraft Launcher один раз",  // launcher_session_expired
    "у Minecraft Launcher не знайдено облікового запису",  // no_launcher_account
    "Пам'ять",  // memory
    "{} МБ для гри",  // memory_for_game
    "Вікно",  // window
    "Повний екран",  // fullscreen
    "Гра",  // game
    "Пакет ресурсів Zaz Av Idez",  // resource_pack_toggle
    "Підтримка шейдерів (Iris)",  // shaders_toggle
    "Не закривати лаунчер після запуску",  // keep_open_toggle
    "Приєднуватися до сервера під час запуску (порожньо — головне меню)",  // quick_join_label
    "Додатково",  // advanced
    "Додаткові аргументи JVM",  // extra_jvm_arguments
    "Шлях до Java (порожньо = вбудована Java 25)",  // java_path_label
    "Перевірити файли",  // verify_files
    "Відкрити теку гри",  // open_game_folder
    "Відкрити журнали",  // open_logs
    "Відкрити теку модів",  // open_mods_folder
    "Встановлені моди",  // installed_mods
    "ВСТАНОВЛЕННЯ",  // installing
    "Скасувати",  // cancel
    "Файли, які вже є на цьому ПК, копіюються, решта завантажується.",  // install_copy_hint
    "{} з {} файлів, записано {}",  // install_progress
    "Мова",  // language
    "Шрифт гри",  // game_font
    "Шрифт лаунчера",  // launcher_font
    "Minecraft",  // minecraft_title
    "застосовано, також у запущеній грі",  // applied_in_running_game
    "гру запущено за {} мс від імені {}",  // game_started_as
    "гру закрито через {}",  // game_closed_after
    "гра завершилася з кодом {}, див. «Налаштування», «Відкрити журнали»",  // game_exited_with_code
    "гра вже запущена",  // game_already_running
    "VELKA CLIENT УЖЕ ВІДКРИТО",  // already_open_title
    "Спершу закрийте інше вікно лаунчера, а потім знову запустіть лаунчер.",  // already_open_hint
    "Закрити",  // close
    "готово, записано {}",  // ready_written
    "помилка встановлення: {}",  // install_failed
    "вікно входу Microsoft відкрито",  // sign_in_window_opened
    "оновлення сесії Microsoft",  // refreshing_microsoft_session
    "Відкрити сторінку входу Microsoft",  // open_microsoft_login
    "1.  Відкрийте сторінку входу Microsoft у браузері та увійдіть.",  // login_step_1
    "2.  Зрештою відкриється порожня сторінка. Скопіюйте повну адресу з адресного рядка.",  // login_step_2
    "3.  Вставте її нижче й натисніть «Готово».",  // login_step_3
    "ГОТОВО",  // finish
    "ВИКОНУЄТЬСЯ ВХІД",  // signing_in
    "ВХІД ЧЕРЕЗ MICROSOFT",  // microsoft_sign_in
    "Гра запускається у вікні й переходить у повний екран, щойно з'явиться головне меню.",  // fullscreen_hint
    "Журнали",  // logs
    "Продуктивність",  // performance
    "ЗУПИНИТИ ГРУ",  // stop_game
    "гру зупинено",  // game_stopped
    "застосовано в грі",  // applied_in_game
    "Лаунчер",  // launcher_section
    "Відео",  // video_section
    "Ігровий процес",  // gameplay_section
    "Звук",  // sound_section
    "Моди",  // mods_section
    "Закривати лаунчер після виходу з гри",  // close_on_game_exit
    "Автоматично приєднуватися до останнього сервера",  // auto_join_last
    "Відкривати перегляд журналів у разі збою гри",  // open_logs_on_crash
    "Знижувати пріоритет процесу під час завантаження",  // priority_drop
    "Резерв потоків CPU для ПК: {}",  // cpu_reserve
    "Анімація завантаження",  // loading_animation
    "Водяний знак Tavrin",  // watermark
    "Збирач сміття",  // garbage_collector
    "Розмір лаунчера: {}%",  // launcher_size
    "Дальність промальовування: {}",  // render_distance
    "Дальність симуляції: {}",  // simulation_distance
    "Макс. FPS: {}",  // max_fps
    "без обмежень",  // unlimited
    "VSync",  // vsync
    "Розмір інтерфейсу: {}",  // gui_scale
    "авто",  // auto_value
    "Поле зору: {}",  // fov
    "Яскравість: {}%",  // brightness
    "Частинки",  // particles
    "Усі",  // particles_all
    "Обмежені",  // particles_decreased
    "Мінімум",  // particles_minimal
    "Хмари",  // clouds
    "Вимк.",  // clouds_off
    "Швидкі",  // clouds_fast
    "Об'ємні",  // clouds_fancy
    "Змішання біомів: {}",  // biome_blend
    "Відстань до сутностей: {}%",  // entity_distance
    "Рівні MIP-текстурування: {}",  // mipmap_levels
    "Тіні сутностей",  // entity_shadows
    "Віньєтка",  // vignette
    "Коливання камери",  // view_bobbing
    "Ефекти викривлення: {}%",  // distortion_effects
    "Ефекти поля зору: {}%",  // fov_effects
    "Субтитри",  // subtitles
    "Автострибок",  // auto_jump
    "Біг: перемикання",  // toggle_sprint
    "Крастися: перемикання",  // toggle_sneak
    "Пряме введення миші",  // raw_mouse_input
    "Чутливість миші: {}%",  // mouse_sensitivity
    "Загальна гучність: {}%",  // master_volume
    "Музика: {}%",  // music
    "Непрозорість чату: {}%",  // chat_opacity
    "Сховати блискавицю",  // hide_lightning_flashes
    "Зміни тут одразу застосовуються в запущеній грі.",  // live_options_hint
    "Simple Voice Chat",  // simple_voice_chat
    "Зміна облікового запису в грі",  // account_switcher
    "Імпортувати облікові записи з інших лаунчерів",  // import_accounts
    "Копіює облікові записи для зміни в грі з Minecraft Launcher або Modrinth, лише після натискання.",  // import_accounts_hint
    "У Velka Client уже є облікові записи. Замінити їх записами з {}? Поточні збережуться як резервна копія.",  // import_would_replace
    "Замінити",  // replace
    "Облікові записи імпортовано з {}.",  // import_done
    "В інших лаунчерах облікових записів не знайдено.",  // import_nothing_found
    "Помилка імпорту: {}",  // import_failed
    "Спершу закрийте гру.",  // close_game_first
    "Nvidium (лише відеокарти NVIDIA)",  // nvidium
    "More Culling",  // more_culling
    "Dynamic FPS (менше навантаження у фоні)",  // dynamic_fps
    "Зміни в модах застосовуються до теки модів перед наступним запуском.",  // mods_change_hint
    "ПЕРЕВІРКА ПРОДУКТИВНОСТІ",  // performance_check
    "CPU",  // cpu
    "GPU",  // gpu
    "Пам'ять",  // perf_memory
    "Вільно на диску",  // free_disk
    "Система",  // system
    "Процес гри",  // game_process
    "Останній запуск до головного меню",  // last_start_time
    "Навантаження CPU",  // cpu_load
    "не запущено",  // not_running
    "Оцінка",  // score
    "Поради",  // tips
    "невідомо",  // unknown
    "вимірювання",  // measuring
    "Чудово",  // excellent
    "Добре",  // good
    "Нормально",  // ok
    "Слабко",  // weak
    "Для гри виділено понад половину RAM цього ПК. Зменште обсяг до {} МБ.",  // tip_memory_above_half
    "На цьому ПК багато RAM. З 4096 МБ для гри буде швидше.",  // tip_plenty_of_ram
    "Грі залишено замало потоків CPU. Зменште резерв потоків CPU для ПК до {}.",  // tip_cpu_reserve
    "Дальність промальовування {} завелика для цього ПК. Для початку підійде 8.",  // tip_render_distance
    "VSync увімкнено. Вимкніть його, щоб підняти FPS.",  // tip_vsync
    "Макс. FPS нижче 60. Підвищте його.",  // tip_max_fps
    "Nvidium працює лише на відеокартах NVIDIA. Вимкніть його в розділі «Моди».",  // tip_nvidium
    "Шейдери увімкнено, але цей ПК слабкий. Вимкніть їх.",  // tip_shaders
    "На диску з грою вільно менше 2 ГБ.",  // tip_free_disk
    "Менше 4 потоків CPU. Тримайте дальність промальовування не більше 6.",  // tip_few_threads
    "Усі налаштування підходять для цього ПК.",  // tip_all_fine
    "ПЕРЕГЛЯД ЖУРНАЛІВ",  // log_tracker
    "Сервери",  // servers
    "усі сесії",  // all_sessions
    "меню / одиночна гра",  // menu_singleplayer
    "пошук: lag, kick, error, chat:, from:Ім'я, \"точні слова\", -ні",  // log_search_hint
    "відповідних рядків: {} з {}",  // matching_lines
    "нічого не знайдено",  // nothing_found
    "Оновити",  // rescan
    "Копіювати результати",  // copy_results
    "скопійовано",  // copied
    "Пошук знаходить рядки з усіма словами. a|b — будь-яке з двох. -слово приховує рядки. Фільтри: level:error, chat:, from:Ім'я, after:17:30, before:18:00.",  // log_search_help
    "сесій: {}, рядків: {}",  // sessions_and_lines
    "Журналів ще немає. Запустіть гру хоча б раз.",  // no_logs_yet
    "Лаунчер відстежує, до якого сервера належить кожна частина журналу.",  // log_tracker_hint
    "гра аварійно завершилася (код виходу {}), журнали відкрито",  // game_crashed
    "НАЛАШТУВАННЯ",  // settings
    "Вийти з Velka Client",  // quit
    "Попередньо завантажувати гру під час відкриття лаунчера",  // preload_toggle
    "Авто: увімкнено, якщо є 8 ГБ пам'яті або більше. Тоді «ГРАТИ» відкриває гру миттєво.",  // preload_hint
    "ЗАВАНТАЖЕННЯ",  // loading
    "підготовка",  // preparing
    "готово",  // ready
    "ESC для скасування",  // esc_to_cancel
}};

}  // namespace velka
